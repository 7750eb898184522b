// Offscreen drawing of the graphics device interface: a table of the
// objects handed out, each handle checked against it.
#include <windows.h>
#include <wingdi.h>

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "StandInLifetime.h"

namespace {

struct Bitmap {
    int width;
    int height;
    std::vector<uint32_t> pixels;  // top-down rows of 0x00RRGGBB
    HDC selectedInto = nullptr;
    bool ownedByContext = false;
};

struct Brush {
    COLORREF color;
};

struct Context {
    HWND window = nullptr;  // a display context; null for memory ones
    HGDIOBJ own = nullptr;  // a memory context's own 1 x 1 bitmap
    HGDIOBJ selected = nullptr;
};

enum class Kind { Context, Bitmap, Brush };

struct Object {
    Kind kind;
    Context context;
    Bitmap bitmap{0, 0, {}};
    Brush brush{0};
};

std::mutex sLock;
std::unordered_map<void*, Object*>& Table()
{
    static auto* const table = StandIn::KeepForProcess(new std::unordered_map<void*, Object*>);
    return *table;
}

void* Add(Object* object)
{
    Table()[object] = object;
    return object;
}

Object* Find(void* handle, Kind kind)
{
    auto found = Table().find(handle);
    if (found == Table().end() || found->second->kind != kind)
        return nullptr;
    return found->second;
}

void Remove(Object* object)
{
    Table().erase(object);
    delete object;
}

void* NewBitmap(int width, int height)
{
    auto* object = new Object{Kind::Bitmap, {}, {width, height, {}}, {0}};
    object->bitmap.pixels.assign(size_t(width) * size_t(height), 0);
    return Add(object);
}

template <typename T>
T Fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

}  // namespace

HDC GetDC(HWND window)
{
    if (!IsWindow(window))
        return Fail<HDC>(ERROR_INVALID_HANDLE, nullptr);
    std::lock_guard<std::mutex> guard(sLock);
    auto* object = new Object{Kind::Context, {}, {0, 0, {}}, {0}};
    object->context.window = window;
    return static_cast<HDC>(Add(object));
}

int ReleaseDC(HWND window, HDC context)
{
    std::lock_guard<std::mutex> guard(sLock);
    Object* object = Find(context, Kind::Context);
    if (!object || !object->context.window || object->context.window != window)
        return 0;
    Remove(object);
    return 1;
}

HDC CreateCompatibleDC(HDC context)
{
    std::lock_guard<std::mutex> guard(sLock);
    if (context && !Find(context, Kind::Context))
        return Fail<HDC>(ERROR_INVALID_HANDLE, nullptr);
    auto* object = new Object{Kind::Context, {}, {0, 0, {}}, {0}};
    HDC handle = static_cast<HDC>(Add(object));
    void* own = NewBitmap(1, 1);
    Object* ownBitmap = Find(own, Kind::Bitmap);
    ownBitmap->bitmap.ownedByContext = true;
    ownBitmap->bitmap.selectedInto = handle;
    object->context.own = own;
    object->context.selected = own;
    return handle;
}

BOOL DeleteDC(HDC context)
{
    std::lock_guard<std::mutex> guard(sLock);
    Object* object = Find(context, Kind::Context);
    if (!object || object->context.window)
        return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
    // A bitmap still selected is freed from the context, not deleted.
    if (Object* selected = Find(object->context.selected, Kind::Bitmap))
        selected->bitmap.selectedInto = nullptr;
    if (Object* own = Find(object->context.own, Kind::Bitmap))
        Remove(own);
    Remove(object);
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC context, int width, int height)
{
    std::lock_guard<std::mutex> guard(sLock);
    if (!Find(context, Kind::Context))
        return Fail<HBITMAP>(ERROR_INVALID_HANDLE, nullptr);
    if (width < 1 || height < 1)
        return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
    return static_cast<HBITMAP>(NewBitmap(width, height));
}

HGDIOBJ SelectObject(HDC context, HGDIOBJ object)
{
    std::lock_guard<std::mutex> guard(sLock);
    Object* dc = Find(context, Kind::Context);
    Object* bitmap = Find(object, Kind::Bitmap);
    if (!dc || dc->context.window)
        return Fail<HGDIOBJ>(ERROR_INVALID_HANDLE, nullptr);
    if (!bitmap)
        return Fail<HGDIOBJ>(Find(object, Kind::Brush) ? ERROR_CALL_NOT_IMPLEMENTED
                                                       : ERROR_INVALID_HANDLE,
                             nullptr);
    if (bitmap->bitmap.selectedInto && bitmap->bitmap.selectedInto != context)
        return Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
    HGDIOBJ previous = dc->context.selected;
    if (Object* old = Find(previous, Kind::Bitmap))
        old->bitmap.selectedInto = nullptr;
    bitmap->bitmap.selectedInto = context;
    dc->context.selected = object;
    return previous;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    std::lock_guard<std::mutex> guard(sLock);
    return static_cast<HBRUSH>(Add(new Object{Kind::Brush, {}, {0, 0, {}}, {color}}));
}

BOOL DeleteObject(HGDIOBJ handle)
{
    std::lock_guard<std::mutex> guard(sLock);
    if (Object* brush = Find(handle, Kind::Brush)) {
        Remove(brush);
        return TRUE;
    }
    Object* bitmap = Find(handle, Kind::Bitmap);
    if (!bitmap || bitmap->bitmap.ownedByContext || bitmap->bitmap.selectedInto)
        return FALSE;
    Remove(bitmap);
    return TRUE;
}

int FillRect(HDC context, const RECT* rect, HBRUSH brush)
{
    std::lock_guard<std::mutex> guard(sLock);
    Object* dc = Find(context, Kind::Context);
    Object* fill = Find(brush, Kind::Brush);
    if (!dc || !fill || !rect)
        return Fail<int>(ERROR_INVALID_HANDLE, 0);
    Object* target = Find(dc->context.selected, Kind::Bitmap);
    if (!target)  // a window's own surface is not drawn here
        return Fail<int>(ERROR_CALL_NOT_IMPLEMENTED, 0);
    Bitmap& bitmap = target->bitmap;
    const COLORREF color = fill->brush.color;
    const uint32_t pixel = (uint32_t(GetRValue(color)) << 16) |
                           (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
    const LONG left = rect->left < 0 ? 0 : rect->left;
    const LONG top = rect->top < 0 ? 0 : rect->top;
    const LONG right = rect->right > bitmap.width ? bitmap.width : rect->right;
    const LONG bottom = rect->bottom > bitmap.height ? bitmap.height : rect->bottom;
    for (LONG y = top; y < bottom; ++y)
        for (LONG x = left; x < right; ++x)
            bitmap.pixels[size_t(y) * size_t(bitmap.width) + size_t(x)] = pixel;
    return 1;
}

int GetDIBits(HDC context, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
              UINT usage)
{
    std::lock_guard<std::mutex> guard(sLock);
    Object* object = Find(handle, Kind::Bitmap);
    if (!Find(context, Kind::Context) || !object || !info)
        return Fail<int>(ERROR_INVALID_HANDLE, 0);
    const Bitmap& bitmap = object->bitmap;
    if (bitmap.selectedInto || usage != DIB_RGB_COLORS)
        return Fail<int>(ERROR_INVALID_PARAMETER, 0);
    BITMAPINFOHEADER& header = info->bmiHeader;
    if (!bits) {
        header.biWidth = bitmap.width;
        header.biHeight = bitmap.height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = DWORD(bitmap.width) * DWORD(bitmap.height) * 4;
        return bitmap.height;
    }
    if (header.biBitCount != 32 || header.biCompression != BI_RGB ||
        header.biWidth != bitmap.width || start >= UINT(bitmap.height))
        return Fail<int>(ERROR_CALL_NOT_IMPLEMENTED, 0);
    const bool topDown = header.biHeight < 0;
    const UINT available = UINT(bitmap.height) - start;
    const UINT copied = lines < available ? lines : available;
    auto* out = static_cast<uint32_t*>(bits);
    for (UINT line = 0; line < copied; ++line) {
        // Scan line `start + line` counts from the bottom in a bottom-up DIB.
        const UINT dibRow = start + line;
        const UINT row = topDown ? dibRow : UINT(bitmap.height) - 1 - dibRow;
        std::memcpy(out + size_t(line) * size_t(bitmap.width),
                    bitmap.pixels.data() + size_t(row) * size_t(bitmap.width),
                    size_t(bitmap.width) * sizeof(uint32_t));
    }
    return int(copied);
}
