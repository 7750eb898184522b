#include "PWin32Clipboard.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GPlatformEncoding.h"
#include "GString.h"
#include "GUnicodeEncoding.h"

namespace {

// The clipboard open for one operation, without an owner window.
class OpenClipboardScope {
public:
    OpenClipboardScope() : mOpen(OpenClipboard(nullptr) != FALSE) {}
    ~OpenClipboardScope()
    {
        if (mOpen)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    bool IsOpen() const { return mOpen; }

private:
    bool mOpen;
};

// A clipboard block's bytes up to the first zero unit of `unitSize` bytes,
// and never past the block's end. False when the format is absent.
bool ReadText(UINT format, size_t unitSize, GBuffer& bytes)
{
    HANDLE block = GetClipboardData(format);
    if (!block)
        return false;
    const auto* data = static_cast<const unsigned char*>(GlobalLock(block));
    if (!data)
        return false;
    // A GBuffer holds at most 2 GB.
    const size_t units = std::min<size_t>(GlobalSize(block), 0x7FFFFFFE) / unitSize;
    size_t length = 0;
    static const unsigned char cZeroUnit[2] = {0, 0};
    while (length < units && std::memcmp(data + length * unitSize, cZeroUnit, unitSize) != 0)
        ++length;
    bytes.Set(data, int32_t(length * unitSize));
    GlobalUnlock(block);
    return true;
}

// Hands the bytes and `zeros` zero bytes to the clipboard in a moveable,
// shareable block; the block is the clipboard's once it took it.
void PutText(UINT format, const GBuffer& bytes, size_t zeros)
{
    const size_t size = size_t(bytes.GetLength()) + zeros;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!block)
        return;
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    if (!data) {
        GlobalFree(block);
        return;
    }
    if (bytes.GetLength() > 0)
        std::memcpy(data, bytes.GetPtr(), size_t(bytes.GetLength()));
    std::memset(data + bytes.GetLength(), 0, zeros);
    GlobalUnlock(block);
    if (!SetClipboardData(format, block))
        GlobalFree(block);
}

}  // namespace

int32_t PWin32Clipboard::GetTextLength()
{
    OpenClipboardScope clipboard;
    if (!clipboard.IsOpen() || !IsClipboardFormatAvailable(CF_TEXT))
        return 0;
    GBuffer bytes;
    return ReadText(CF_TEXT, 1, bytes) ? bytes.GetLength() : 0;
}

void PWin32Clipboard::GetText(GString& text)
{
    text.Clear();
    OpenClipboardScope clipboard;
    if (!clipboard.IsOpen())
        return;
    GBuffer bytes;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT) && ReadText(CF_UNICODETEXT, 2, bytes))
        text.Set(bytes, GUnicodeEncoding::GetInstance(), false);
    else if (IsClipboardFormatAvailable(CF_TEXT) && ReadText(CF_TEXT, 1, bytes))
        text.Set(bytes, GPlatformEncoding::GetInstance(), false);
}

void PWin32Clipboard::SetText(const GString& text)
{
    OpenClipboardScope clipboard;
    if (!clipboard.IsOpen())
        return;
    EmptyClipboard();
    GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    GBufferSupport::UniPlatformLineEndings(units);
    PutText(CF_UNICODETEXT, units, 2);
    const GString lines(units, GUnicodeEncoding::GetInstance(), false);
    PutText(CF_TEXT, lines.GetBuffer(GPlatformEncoding::GetInstance()), 1);
}

void PWin32Clipboard::SetText(const GBuffer& bytes)
{
    OpenClipboardScope clipboard;
    if (!clipboard.IsOpen())
        return;
    EmptyClipboard();
    PutText(CF_TEXT, bytes, 1);
}
