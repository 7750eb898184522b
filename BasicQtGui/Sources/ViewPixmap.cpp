/*
 * Paints a pixmap scaled down to fit the item's rectangle with its aspect ratio kept, centred, and
 * optionally outlined. The item deletes its pixmap on replacement and on destruction; the
 * constructor takes the given pointer as its own, and setPixmap stores a new copy.
 */
#include "ViewPixmap.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr float cInitialSize = 2;

}  // namespace

ViewPixmap::ViewPixmap(QWidget* host) : ViewWidgetBase(host)
{
    setSize(cInitialSize, cInitialSize);
}

ViewPixmap::ViewPixmap(QPixmap* ownedPixmap, QWidget* host)
    : ViewWidgetBase(host), pixmap(ownedPixmap)
{
    setSize(cInitialSize, cInitialSize);
}

ViewPixmap::~ViewPixmap()
{
    delete pixmap;
}

bool ViewPixmap::contentFlag() const
{
    return pixmap != nullptr;
}

void ViewPixmap::setPixmap(const QPixmap& newPixmap)
{
    // The copy is made before the old pixmap is deleted, so passing the held pixmap itself still
    // works.
    QPixmap* copy = new QPixmap(newPixmap);
    delete pixmap;
    pixmap = copy;
}

void ViewPixmap::replacePixmap(const QPixmap& newPixmap)
{
    setPixmap(newPixmap);
}

void ViewPixmap::setFramed(bool frame)
{
    framed = frame;
}

void ViewPixmap::paint(QPainter* painter)
{
    if (!painter || !pixmap || !visible || width == 0 || height == 0)
        return;
    int pw = pixmap->width();
    int ph = pixmap->height();
    // An empty pixmap has no aspect ratio to keep.
    if (pw <= 0 || ph <= 0)
        return;
    // Fits the width, then the height, keeping the ratio each time and never enlarging. E.g. a
    // 200x100 pixmap in an 80x30 item becomes 80x40, then 60x30, and its left edge is x + 10.
    if (width < pw) {
        ph = int(width / pw * ph);
        pw = int(width);
    }
    if (height < ph) {
        pw = int(height / ph * pw);
        ph = int(height);
    }
    const int left = int((width - pw) * 0.5f + x);
    const int top = int((height - ph) * 0.5f + y);
    painter->drawPixmap(QRect(left, top, pw, ph), *pixmap);
    if (!framed)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QColor(1, 1, 1, 160), 1));
    painter->setBrush(Qt::NoBrush);
    // Using pw - 1 and ph - 1 keeps the one-pixel frame on the pixmap's last column and row.
    painter->drawRect(left, top, pw - 1, ph - 1);
    painter->restore();
}
