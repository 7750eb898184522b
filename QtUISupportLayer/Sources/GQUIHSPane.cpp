#include "GQUIHSPane.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "GQUIPaneDrag.h"
#include "GQUIWheelColor.h"

namespace {

constexpr int cSize = 100;
// The full turn and the half and quarter turns the disc's geometry is built
// on: fixed constants, not the exact multiples of pi.
constexpr double cFullTurn = 6.283186;
constexpr double cHalfTurn = 3.141593;
constexpr double cQuarterTurn = 1.5707965;
constexpr double cOnAxis = 0.0001;

}  // namespace

double GQUIPolarAngle(double x, double y)
{
    if (std::abs(x) < cOnAxis) {
        if (std::abs(y) < cOnAxis)
            return 0.0;
        return y >= 0 ? cQuarterTurn : -cQuarterTurn;
    }
    if (std::abs(y) < cOnAxis)
        return x >= 0 ? 0.0 : cHalfTurn;
    return std::atan2(y, x);
}

GQUIHSPane::GQUIHSPane(QWidget* parent)
    : QWidget(parent), mImage(cSize, cSize, QImage::Format_ARGB32)
{
    setMinimumSize(cSize, cSize);
}

void GQUIHSPane::PointToHueSaturation(int x, int y, int width, int height, double& hue,
                                      double& saturation)
{
    const int hw = (width - 6) / 2;
    const int hh = (height - 6) / 2;
    const double cx = (x - 3 + 0.5 - hw) / hw;
    const double cy = (height - y - 3 - 0.5 - hh) / hh;
    saturation = std::min(std::sqrt(cx * cx + cy * cy), 1.0);
    hue = GQUIPolarAngle(cx, cy) / cFullTurn;
    if (hue > 1.0)
        hue -= 1.0;
    if (hue < 0.0) {
        hue += 1.0;
        if (hue < 0.0)
            hue = 0.0;
    }
}

QPoint GQUIHSPane::MarkerPoint(double hue, double saturation, int width, int height)
{
    const int hw = (width - 6) / 2;
    const int hh = (height - 6) / 2;
    const double angle = 2.0 * hue * cHalfTurn;
    const double x = std::trunc(hw + std::cos(angle) * saturation * hw + 3.5);
    const double y = std::trunc(height - (hh + std::sin(angle) * saturation * hh) - 2.5);
    return QPoint(int(x), int(y));
}

void GQUIHSPane::mousePressEvent(QMouseEvent* event)
{
    if (GQUIPanePressPicks(*this, *event, mEditable, mDragging))
        Pick(event->pos());
}

void GQUIHSPane::mouseMoveEvent(QMouseEvent* event)
{
    if (GQUIPaneMovePicks(mDragging))
        Pick(event->pos());
}

// The wheel repaints; the pane only takes the colour and tells.
void GQUIHSPane::Pick(const QPoint& at)
{
    double hue, saturation, value, unused;
    mColor.GetHSV(unused, unused, value);
    PointToHueSaturation(at.x(), at.y(), mImage.width(), mImage.height(), hue, saturation);
    mColor.SetHSV(hue, saturation, value);
    emit ValueChanged();
}

void GQUIHSPane::paintEvent(QPaintEvent*)
{
    double hue, saturation, value;
    mColor.GetHSV(hue, saturation, value);
    const int width = mImage.width();
    const int height = mImage.height();
    const QPoint marker = MarkerPoint(hue, saturation, width, height);
    if (!mImageValid) {
        mImageValid = true;
        RebuildImage();
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QRect(0, 0, width, height), mImage);
    const QRect square(marker.x() - 2, marker.y() - 2, 3, 3);
    painter.setPen(Qt::white);
    painter.drawRect(square);
    painter.fillRect(square, Qt::black);
}

void GQUIHSPane::RebuildImage()
{
    double unused, value;
    mColor.GetHSV(unused, unused, value);
    const int width = mImage.width();
    const int height = mImage.height();
    const double radius = (width - 6) * 0.5;
    const QRgb clear = qRgba(255, 255, 255, 0);
    for (int i = 0; i < height; ++i) {
        auto* line = reinterpret_cast<QRgb*>(mImage.scanLine(i));
        for (int j = 0; j < width; ++j) {
            line[j] = clear;
            if (i < 3 || i > height - 3 || j < 3 || j > width - 3)
                continue;
            const double di = height / 2 - i;
            const double dj = width / 2 - j;
            if (std::sqrt(di * di + dj * dj) > radius)
                continue;
            double hue, saturation;
            PointToHueSaturation(j, i, width, height, hue, saturation);
            GScreenColor color;
            color.SetHSV(hue, saturation, value);
            line[j] = GQUIWheelPixel(color);
        }
    }
}
