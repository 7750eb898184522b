/*
 * A slider widget that paints a checkerboard track fading from light to dark and keeps one value,
 * mValue, set by clicks, drags or SetValue. Mouse handlers turn an x position into a value through
 * GQUISliderMarker, and SetValue stores it, repaints and emits ValueChanged. paintEvent rebuilds
 * the cached track image only when the track's size changes. It then draws the marker at the
 * value's column, tinted with the track's light shade there.
 */
#include "GQUIOpacitySlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "GQUISliderMarker.h"

namespace {

constexpr unsigned cLightMaximum = 255;
constexpr unsigned cDarkMaximum = 125;
constexpr int cCell = 6;

}  // namespace

GQUIOpacitySlider::GQUIOpacitySlider(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 24);
}

// NaN becomes 0. The signal fires on every call, even when the value is unchanged.
void GQUIOpacitySlider::SetValue(double value)
{
    mValue = std::isnan(value) ? 0.0 : value;
    update();
    emit ValueChanged(mValue);
}

// Shade falls linearly from maximum at column 0 toward 0 at column n. With n = 100 and maximum
// 255, column 50 gives 127.5, truncated to 127.
void GQUIOpacitySlider::GetGradientColor(unsigned char& red, unsigned char& green,
                                         unsigned char& blue, unsigned i, unsigned n,
                                         unsigned maximum) const
{
    const double level = (1.0 - double(i) / double(n)) * double(maximum);
    red = green = blue = static_cast<unsigned char>(level);
}

void GQUIOpacitySlider::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->pos();
    // Presses within 5 pixels of any edge fall on the frame and are ignored. Moves have no such
    // margin.
    if (at.y() < 5 || at.y() > height() - 5 || at.x() < 5 || at.x() > width() - 5)
        return;
    SetValue(GQUISliderMarker::ValueAt(at.x(), width()));
}

void GQUIOpacitySlider::mouseMoveEvent(QMouseEvent* event)
{
    // The move counts only while the left button alone is held.
    if (!isEnabled() || QApplication::mouseButtons() != Qt::LeftButton)
        return;
    SetValue(GQUISliderMarker::DragValueAt(event->pos().x(), width()));
}

void GQUIOpacitySlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Below 20 by 17 pixels there is no room for the frame and track, so the area is just blanked.
    if (w < 20 || h < 17) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setPen(isEnabled() ? Qt::black : Qt::darkGray);
    painter.drawRect(QRect(4, 4, w - 5, h - 5));
    const QRect track(5, 5, w - 6, h - 6);
    if (track.width() <= 0)
        return;
    if (mGradientImage.size() != track.size())
        RebuildImage(track.size());
    painter.drawImage(track, mGradientImage);

    // A stored value outside 0..1 keeps its marker on the track's last or
    // first column.
    const unsigned column = GQUISliderMarker::ColumnOf(mValue, mGradientImage.width());
    unsigned char red = 0, green = 0, blue = 0;
    // The marker is tinted with the light shade, the same one the track uses at that column.
    GetGradientColor(red, green, blue, column, unsigned(mGradientImage.width()), cLightMaximum);
    GQUISliderMarker::Draw(painter, *this, column, red, green, blue, {5, h - 1, 7, h - 6});
}

void GQUIOpacitySlider::RebuildImage(const QSize& size)
{
    mGradientImage = GQUISliderMarker::MakeTrackImage(size);
    const unsigned n = unsigned(size.width());
    for (unsigned i = 0; i < n; ++i) {
        unsigned char red = 0, green = 0, blue = 0;
        GetGradientColor(red, green, blue, i, n, cLightMaximum);
        const QRgb light = qRgb(red, green, blue);
        GetGradientColor(red, green, blue, i, n, cDarkMaximum);
        const QRgb dark = qRgb(red, green, blue);
        // Cells are 6 pixels square, and light falls where column and row cells have the same
        // parity. Pixel (7, 2) is in column cell 1 and row cell 0, so it is dark.
        const bool evenColumn = (i / cCell) % 2 == 0;
        for (int y = 0; y < size.height(); ++y) {
            const bool evenRow = (y / cCell) % 2 == 0;
            reinterpret_cast<QRgb*>(mGradientImage.scanLine(y))[i] =
                evenColumn == evenRow ? light : dark;
        }
    }
}
