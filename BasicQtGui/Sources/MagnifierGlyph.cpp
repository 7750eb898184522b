/*
 * Draws the search buttons' magnifier with QPainterPath: an antialiased two-pixel ring with a
 * handle line, and on request a small solid triangle. All of its sizes derive from the button
 * height by integer division. Points on the lens come from arcMoveTo on the lens square.
 */
#include "MagnifierGlyph.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// arcMoveTo places the path at the point of the inscribed ellipse at that angle. The angle runs
// counterclockwise from three o'clock, so 320 lies at the lower right.
QPointF PointOnCircle(const QRectF& square, qreal degrees)
{
    QPainterPath path;
    path.arcMoveTo(square, degrees);
    return path.currentPosition();
}

void PaintTriangle(QPainter& painter, const QRectF& lens, const QColor& color)
{
    // The triangle starts just right of and below the lens's 320-degree point and points downward,
    // 4 pixels wide and 2 high.
    const QPointF s = PointOnCircle(lens, 320) + QPointF(3.5, 0.5);
    QPainterPath triangle(s);
    triangle.lineTo(s + QPointF(4, 0));
    triangle.lineTo(s + QPointF(2, 2));
    triangle.closeSubpath();
    // Antialiasing stays off for the triangle, and a zero-width pen gives it a cosmetic outline.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 0));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawPath(triangle);
}

}  // namespace

void PaintMagnifier(QPainter& painter, int w, int h, const QColor& color, bool withTriangle)
{
    // For h = 23 the lens square is 8x8 at (6, 5), since h / 3 - 1 = 6, h / 4 = 5 and 2 * (h / 5)
    // = 8.
    const QRectF lens(h / 3 - 1, h / 4, 2 * (h / 5), 2 * (h / 5));
    QPainterPath path;
    path.addEllipse(lens);
    path.arcMoveTo(lens, 300);
    const QPointF p = path.currentPosition();
    // The handle runs h / 7 down and right from the 300-degree point. Its end x is clamped to w -
    // 2, so the handle stays inside a narrow button.
    path.lineTo(std::min(static_cast<int>(p.x()) + h / 7, w - 2), p.y() + h / 7);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);
    if (withTriangle)
        PaintTriangle(painter, lens, color);
}
