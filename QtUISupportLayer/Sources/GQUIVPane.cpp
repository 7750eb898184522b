/*
 * Draws a vertical strip of colours that share mColor's hue and saturation, running from value 1
 * at the top to 0 at the bottom, with a marker at the colour's own value. A press or drag that the
 * pane-drag helpers accept sets the value from the pointer's height and emits ValueChanged. The
 * strip is cached in mImage and is rebuilt on paint only when mImageValid is false.
 */
#include "GQUIVPane.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "GQUIPaneDrag.h"
#include "GQUIWheelColor.h"

namespace {

constexpr int cWidth = 16;
constexpr int cHeight = 100;

}  // namespace

// mImage is fixed at 16 x 100 and is always painted at the origin, so the minimum size keeps all
// of it in view.
GQUIVPane::GQUIVPane(QWidget* parent)
    : QWidget(parent), mImage(cWidth, cHeight, QImage::Format_ARGB32)
{
    setMinimumSize(cWidth, cHeight);
}

void GQUIVPane::mousePressEvent(QMouseEvent* event)
{
    if (GQUIPanePressPicks(*this, *event, mEditable, mDragging))
        Pick(event->pos());
}

void GQUIVPane::mouseMoveEvent(QMouseEvent* event)
{
    if (GQUIPaneMovePicks(mDragging))
        Pick(event->pos());
}

void GQUIVPane::Pick(const QPoint& at)
{
    // Pick keeps the hue and saturation, so the cached strip, which depends only on those two,
    // stays correct.
    double hue, saturation, unused;
    mColor.GetHSV(hue, saturation, unused);
    const int last = mImage.height() - 1;
    // With height 100, last is 99: y 0 gives 1.0, y 99 gives 0.0, and y 49 gives 50/99, about
    // 0.505. The clamp keeps drags above or below the pane within 0 to 1.
    const double value = std::clamp(double(last - at.y()) / last, 0.0, 1.0);
    mColor.SetHSV(hue, saturation, value);
    emit ValueChanged();
}

void GQUIVPane::paintEvent(QPaintEvent*)
{
    if (!mImageValid) {
        mImageValid = true;
        RebuildImage();
    }
    double hue, saturation, value;
    mColor.GetHSV(hue, saturation, value);
    const int width = mImage.width();
    const int height = mImage.height();
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width, height), mImage);
    // This is the row of the marker. Value 1 gives 0, and value 0.5 gives 99 - trunc(49.5) = 50.
    const int c = height - 1 - int(std::trunc((height - 1) * value));
    painter.setPen(Qt::white);
    // The marker is a white outline 4 pixels tall around that row, filled black inside, so it
    // shows on both light and dark rows.
    painter.drawRect(QRect(0, c - 2, width, 4));
    painter.fillRect(QRect(1, c - 1, width - 2, 3), Qt::black);
}

void GQUIVPane::RebuildImage()
{
    double hue, saturation, unused;
    mColor.GetHSV(hue, saturation, unused);
    const int height = mImage.height();
    for (int i = 0; i < height; ++i) {
        GScreenColor color;
        // Row i gets value (height-1-i)/(height-1), so row 0 is 1.0 and the last row is 0.0. This
        // matches Pick's mapping.
        color.SetHSV(hue, saturation, double(height - 1 - i) / (height - 1));
        const QRgb pixel = GQUIWheelPixel(color);
        auto* line = reinterpret_cast<QRgb*>(mImage.scanLine(i));
        std::fill(line, line + mImage.width(), pixel);
    }
}
