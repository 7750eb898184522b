#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

// What the coloured and opacity sliders share of their painting and mouse
// rules.
namespace GQUISliderMarker {

// The value of a point along a track of the widget's width: (x - 5) / (w - 10)
// in floating point; a 0/0 (only possible on a track 10 pixels wide) gives 0.
double ValueAt(int x, int width);

// The same, but 0 left of the track and 1 right of it, as a drag reads it.
double DragValueAt(int x, int width);

// The marker's column for a value on an image `imageWidth` wide: truncated
// toward zero and kept on the image, so an out-of-range value cannot pick a
// column outside the gradient.
unsigned ColumnOf(double value, int imageWidth);

// The colour that stands out on `fill`: per component 0 in the middle third
// (both bounds excluded), else 1 - v.
QColor ContrastOf(double red, double green, double blue);

// Draws the marker line and the outlined, then filled box of a column. The
// line runs from (x + 5, lineTop) to (x + 5, lineBottom); the box's outline
// has the corners (x + 1, boxTop) and (x + 9, boxBottom), its filling (x + 2,
// boxTop + 1) and (x + 9, boxBottom).
struct MarkerPlace {
    int lineTop;
    int lineBottom;
    int boxTop;
    int boxBottom;
};
void Draw(QPainter& painter, const QWidget& widget, unsigned column, unsigned char red,
          unsigned char green, unsigned char blue, const MarkerPlace& place);

// A gradient image of the size in RGB32, every pixel opaque black at first.
QImage MakeTrackImage(const QSize& size);

}  // namespace GQUISliderMarker
