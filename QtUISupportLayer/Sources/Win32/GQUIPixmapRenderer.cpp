/*
 * Gives platform drawing calls an offscreen bitmap of the given size. The bitmap is selected into
 * a memory context that is compatible with the widget's context. The constructor sets up the
 * surface, Fill and the caller's own calls draw through GetDeviceContext, and the destructor
 * selects the bitmap out, copies its pixels into the target pixmap as opaque RGB32 and frees every
 * context and object. mKept, the object the bitmap replaced, marks a ready surface.
 */
#include "GQUIPixmapRenderer.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstring>
#include <vector>

#include "GQUINativeWindow.h"

namespace {

// What Qt's conversion of a Windows bitmap without alpha gives: the bitmap's
// rows, top first, as opaque RGB32. The bitmap must be selected into no
// context.
QPixmap PixmapFromBitmap(HDC context, HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // With a negative height, GetDIBits hands back rows top first, so row y of bits is image row
    // y.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    QImage image(width, height, QImage::Format_RGB32);
    std::vector<uint32_t> bits(size_t(width) * size_t(height));
    // GetDIBits returns the number of lines copied. Anything short of the full height gives a null
    // pixmap, which leaves the target as it was.
    if (GetDIBits(context, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) != height)
        return QPixmap();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | bits[size_t(y) * size_t(width) + size_t(x)];
    }
    return QPixmap::fromImage(image);
}

}  // namespace

GQUIPixmapRenderer::GQUIPixmapRenderer(QWidget* widget, QPixmap* target, int width, int height,
                                       int, int)
    : mWidget(widget), mTarget(target), mWidth(width), mHeight(height)
{
    if (!mTarget || mWidth < 1 || mHeight < 1)
        return;
    mWidgetContext = GetDC(GQUINativeWindow::GetHandle(mWidget));
    mMemoryContext = CreateCompatibleDC(mWidgetContext);
    // When the widget gives no context, the bitmap is made compatible with the memory context
    // instead.
    mBitmap = CreateCompatibleBitmap(mWidgetContext ? mWidgetContext : mMemoryContext, mWidth,
                                     mHeight);
    if (mMemoryContext && mBitmap)
        mKept = SelectObject(mMemoryContext, mBitmap);
}

GQUIPixmapRenderer::~GQUIPixmapRenderer()
{
    if (mMemoryContext && mKept) {
        // A bitmap is read only once it is selected out.
        SelectObject(mMemoryContext, mKept);
        // The pixels are read before the bitmap is deleted below.
        const QPixmap drawn = PixmapFromBitmap(mMemoryContext, mBitmap, mWidth, mHeight);
        if (!drawn.isNull())
            *mTarget = drawn;
    }
    if (mBitmap)
        DeleteObject(mBitmap);
    if (mMemoryContext)
        DeleteDC(mMemoryContext);
    if (mWidgetContext)
        ReleaseDC(GQUINativeWindow::GetHandle(mWidget), mWidgetContext);
}

void GQUIPixmapRenderer::Fill(unsigned char red, unsigned char green, unsigned char blue)
{
    if (!mMemoryContext || !mKept)
        return;
    const RECT all = {0, 0, mWidth, mHeight};
    // The brush is made for this fill only and is deleted right after it.
    HBRUSH brush = CreateSolidBrush(RGB(red, green, blue));
    FillRect(mMemoryContext, &all, brush);
    DeleteObject(brush);
}
