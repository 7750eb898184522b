#pragma once
#include <windows.h>
#include <wingdi.h>

#include "GNonCopyable.h"

class QPixmap;
class QWidget;

// An offscreen drawing surface for platform drawing calls: a bitmap of the
// given size in a memory context compatible with the widget's. When the
// renderer ends, what was drawn becomes the target pixmap (no alpha). A size
// below 1 x 1 or a null target makes no surface and leaves the target alone.
class GQUIPixmapRenderer : public GNonCopyable {
public:
    // The last two numbers are not used.
    GQUIPixmapRenderer(QWidget* widget, QPixmap* target, int width, int height, int, int);
    virtual ~GQUIPixmapRenderer();

    void Fill(unsigned char red, unsigned char green, unsigned char blue);
    // For the caller's own drawing calls; null without a surface.
    HDC GetDeviceContext() const { return mMemoryContext; }

private:
    QWidget* mWidget;
    QPixmap* mTarget;
    int mWidth;
    int mHeight;
    HDC mWidgetContext = nullptr;
    HDC mMemoryContext = nullptr;
    HBITMAP mBitmap = nullptr;
    HGDIOBJ mKept = nullptr;
};
