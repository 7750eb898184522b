#include "GQUISliderMarker.h"

#include <QPainter>
#include <QWidget>

namespace GQUISliderMarker {

double ValueAt(int x, int width)
{
    return double(x - 5) / double(width - 10);
}

double DragValueAt(int x, int width)
{
    if (x < 5)
        return 0.0;
    if (x > width - 5)
        return 1.0;
    return ValueAt(x, width);
}

unsigned ColumnOf(double value, int imageWidth)
{
    const double column = double(imageWidth - 1) * value;
    // The negated test also sends NaN to the first column.
    if (!(column > 0.0))
        return 0;
    if (column >= double(imageWidth - 1))
        return unsigned(imageWidth - 1);
    return unsigned(column);
}

namespace {

double ContrastComponent(double v)
{
    if (v > 0.3333333333333333 && v < 0.6666666666666666)
        return 0.0;
    return 1.0 - v;
}

}  // namespace

QColor ContrastOf(double red, double green, double blue)
{
    return QColor::fromRgbF(ContrastComponent(red), ContrastComponent(green),
                            ContrastComponent(blue));
}

void Draw(QPainter& painter, const QWidget& widget, unsigned column, unsigned char red,
          unsigned char green, unsigned char blue, const MarkerPlace& place)
{
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const int x = int(column);
    painter.setPen(widget.isEnabled() ? QPen(ContrastOf(r, g, b)) : QPen(Qt::darkGray));
    painter.drawLine(x + 5, place.lineTop, x + 5, place.lineBottom);
    QRect box;
    box.setCoords(x + 1, place.boxTop, x + 9, place.boxBottom);
    painter.drawRect(box);
    QRect filling;
    filling.setCoords(x + 2, place.boxTop + 1, x + 9, place.boxBottom);
    painter.fillRect(filling, QColor::fromRgbF(r, g, b));
}

QImage MakeTrackImage(const QSize& size)
{
    return QImage(size, QImage::Format_RGB32);
}

}  // namespace GQUISliderMarker
