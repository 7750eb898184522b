/*
 * A horizontal slider drawn over a colour gradient, whose colour at each column comes from
 * GetGradientColor. The value is always kept within 0..1. Clicks and drags turn a mouse x into a
 * value through GQUISliderMarker and pass it through SetValue. SetValue emits ValueChanged on
 * every call, and a release emits once more. The gradient is cached in mGradientImage and rebuilt
 * only when the track's size changes or mImageOutdated is set. The marker is drawn at the value's
 * column, in that column's colour.
 */
#include "GQUIColoredSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstring>

#include "GQUISliderMarker.h"

GQUIColoredSlider::GQUIColoredSlider(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(100, 20);
}

void GQUIColoredSlider::SetValue(double value)
{
    // NaN becomes 0 and anything outside 0..1 is clamped. ValueChanged is emitted even when the
    // value is unchanged.
    if (std::isnan(value))
        value = 0.0;
    else if (value > 1.0)
        value = 1.0;
    else if (value < 0.0)
        value = 0.0;
    mValue = value;
    update();
    emit ValueChanged(mValue);
}

void GQUIColoredSlider::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->pos();
    // Presses on the top and bottom edge pixels, or within 5 pixels of either side, are ignored.
    // For example, with a width of 200, only an x from 5 to 195 counts.
    if (at.y() < 1 || at.y() > height() - 1 || at.x() < 5 || at.x() > width() - 5)
        return;
    SetValue(GQUISliderMarker::ValueAt(at.x(), width()));
}

void GQUIColoredSlider::mouseMoveEvent(QMouseEvent* event)
{
    // The application's button state, not the event's: a move counts only
    // while the left button alone is held.
    if (!isEnabled() || QApplication::mouseButtons() != Qt::LeftButton)
        return;
    mDragging = true;
    SetValue(GQUISliderMarker::DragValueAt(event->pos().x(), width()));
}

void GQUIColoredSlider::mouseReleaseEvent(QMouseEvent* event)
{
    mDragging = false;
    // A left release announces the final value again, even though SetValue has already announced
    // it during the drag.
    if (event->button() == Qt::LeftButton && isEnabled())
        emit ValueChanged(mValue);
}

void GQUIColoredSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Below 20 by 9 pixels there is no room for the frame and track, so the widget is filled white
    // instead.
    if (w < 20 || h < 9) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.setPen(isEnabled() ? Qt::black : Qt::darkGray);
    // The outline starts at x = 4 and the track sits one pixel inside it. For example, at 100 by
    // 20 the outline runs over x 4..99 and y 0..19, and the track over x 5..98 and y 1..18.
    painter.drawRect(QRect(4, 0, w - 5, h - 1));
    const QRect track(5, 1, w - 6, h - 2);
    if (track.width() <= 0)
        return;
    // The cached gradient is reused across paints until the track size changes or mImageOutdated
    // asks for a rebuild.
    if (mGradientImage.size() != track.size() || mImageOutdated)
        RebuildImage(track.size());
    painter.drawImage(track, mGradientImage);

    // The marker's colour is the gradient colour at the value's column, so the marker matches the
    // track beneath it.
    const unsigned column = GQUISliderMarker::ColumnOf(mValue, mGradientImage.width());
    unsigned char red = 0, green = 0, blue = 0;
    GetGradientColor(red, green, blue, column, unsigned(mGradientImage.width()));
    GQUISliderMarker::Draw(painter, *this, column, red, green, blue, {1, h - 1, 3, h - 5});
}

void GQUIColoredSlider::RebuildImage(const QSize& size)
{
    // The pixels are written as QRgb, so the image from MakeTrackImage must hold 32 bits per
    // pixel.
    mGradientImage = GQUISliderMarker::MakeTrackImage(size);
    const unsigned n = unsigned(size.width());
    // Only the first row is computed, with column i of n passed to GetGradientColor. The rest is
    // copied from it below.
    for (unsigned i = 0; i < n; ++i) {
        unsigned char red = 0, green = 0, blue = 0;
        GetGradientColor(red, green, blue, i, n);
        reinterpret_cast<QRgb*>(mGradientImage.scanLine(0))[i] = qRgb(red, green, blue);
    }
    // Every row is the first one again.
    for (int y = 1; y < size.height(); ++y)
        std::memcpy(mGradientImage.scanLine(y), mGradientImage.constScanLine(0),
                    size_t(n) * sizeof(QRgb));
    mImageOutdated = false;
}
