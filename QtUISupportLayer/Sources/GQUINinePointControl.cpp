#include "GQUINinePointControl.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "GQPositionSupport.h"

namespace {

// The flag of each position code (a rectangle whose minimum y is the upper
// edge on screen), and the flags in their own order.
constexpr int cFlagOfCode[9] = {1, 2, 16, 8, 64, 128, 32, 256, 4};
constexpr int cFlagCount = 9;

QPoint AnchorOf(const QRect& inner, int flag)
{
    switch (flag) {
    case 1: return inner.center();
    case 2: return inner.topLeft();
    case 4: return QPoint(inner.center().x(), inner.top());
    case 8: return inner.topRight();
    case 16: return inner.bottomLeft();
    case 32: return QPoint(inner.center().x(), inner.bottom());
    case 64: return inner.bottomRight();
    case 128: return QPoint(inner.left(), inner.center().y());
    case 256: return QPoint(inner.right(), inner.center().y());
    default: return QPoint(0, 0);
    }
}

// Where the marker square's corner lies from its marker point.
QPoint MarkerOffset(int flag, int side)
{
    const int h = side / 2;
    switch (flag) {
    case 4: return QPoint(-h, 0);
    case 8: return QPoint(-side, 0);
    case 128: return QPoint(0, -h);
    case 1: return QPoint(-h, -h);
    case 256: return QPoint(-side, -h);
    case 16: return QPoint(0, -side);
    case 32: return QPoint(-h, -side);
    case 64: return QPoint(-side, -side);
    default: return QPoint(0, 0);
    }
}

}  // namespace

GQUINinePointControl::GQUINinePointControl(QWidget* parent, int targetMask, int markerMask,
                                           int targetPoint, int markerPoint, bool linked)
    : QWidget(parent),
      mMarkerMask(markerMask),
      mTargetMask(targetMask),
      mLinked(linked),
      mTargetPoint(targetPoint),
      mMarkerPoint(markerPoint),
      mShownTargetPoint(targetPoint),
      mShownMarkerPoint(markerPoint)
{
    setMinimumSize(100, 100);
}

int GQUINinePointControl::PositionToFlag(int code)
{
    return code >= 0 && code <= 8 ? cFlagOfCode[code] : 16;
}

GTable<GPositionSupport::Position> GQUINinePointControl::FlagsToPositions(int mask)
{
    GTable<GPositionSupport::Position> codes;
    for (int bit = 0; bit < cFlagCount; ++bit) {
        const int flag = 1 << bit;
        if (!(mask & flag))
            continue;
        for (int code = 0; code <= 8; ++code) {
            if (cFlagOfCode[code] == flag)
                codes.Append(GPositionSupport::Position(code));
        }
    }
    return codes;
}

void GQUINinePointControl::SetValue(int targetPoint, int markerPoint)
{
    mTargetPoint = mShownTargetPoint = targetPoint;
    mMarkerPoint = mShownMarkerPoint = markerPoint;
    update();
}

void GQUINinePointControl::GetValue(int& targetPoint, int& markerPoint) const
{
    targetPoint = mTargetPoint;
    markerPoint = mMarkerPoint;
}

bool GQUINinePointControl::IsValidValue(int markerPoint, int targetPoint) const
{
    if (mLinked)
        return markerPoint == targetPoint;
    return (targetPoint & mTargetMask) != 0 && (markerPoint & mMarkerMask) != 0;
}

QRect GQUINinePointControl::InnerSquareOf(const QRect& outer) const
{
    const int inset = mLinked ? 10 : 23;
    return outer.adjusted(inset, inset, -inset, -inset);
}

void GQUINinePointControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    mOuterSquare = QRect(2, 2, 96, 96);
    QPainterPath outline;
    outline.moveTo(mOuterSquare.topLeft());
    outline.lineTo(mOuterSquare.topRight());
    outline.lineTo(mOuterSquare.bottomRight());
    outline.lineTo(mOuterSquare.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPath(outline);
    painter.fillRect(mOuterSquare.adjusted(1, 1, -1, -1), isEnabled() ? Qt::white : Qt::lightGray);

    mInnerSquare = InnerSquareOf(mOuterSquare);
    const QPen frame(QColor(50, 50, 50), 1);
    painter.setPen(frame);
    painter.save();
    PaintMarker(painter);
    painter.restore();
    painter.setPen(frame);
    painter.drawRect(mInnerSquare);
}

void GQUINinePointControl::PaintMarker(QPainter& painter)
{
    const int side = MarkerSide();
    const QPoint anchor = AnchorOf(mInnerSquare, mShownTargetPoint);
    mMarkerOrigin = anchor + MarkerOffset(mShownMarkerPoint, side);
    mMarkerSquare = QRect(mMarkerOrigin, QSize(side, side));
    painter.setPen(QPen(Qt::darkBlue, 2));
    painter.drawRect(mMarkerSquare);
    painter.fillRect(mMarkerSquare.adjusted(1, 1, -1, -1), QBrush(Qt::darkBlue, Qt::Dense7Pattern));
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    painter.drawLine(3, anchor.y(), 96, anchor.y());
    painter.drawLine(anchor.x(), 3, anchor.x(), 96);
    painter.setPen(QPen(Qt::gray, 6));
    painter.drawLine(anchor.x(), anchor.y() - 1, anchor.x(), anchor.y() + 1);
}

void GQUINinePointControl::mousePressEvent(QMouseEvent* event)
{
    mDragging = mOuterSquare.contains(event->pos());
    const QPoint cursor = QCursor::pos();
    mDragOriginX = cursor.x();
    mDragOriginY = cursor.y();
    mShownTargetPoint = mTargetPoint;
    mShownMarkerPoint = mMarkerPoint;
}

void GQUINinePointControl::mouseMoveEvent(QMouseEvent*)
{
    if (!mDragging)
        return;
    const QPoint cursor = QCursor::pos();
    const QRect moved = mMarkerSquare.translated(cursor.x() - mDragOriginX, cursor.y() - mDragOriginY);
    GPositionSupport::Position target = GPositionSupport::cCenter;
    GPositionSupport::Position marker = GPositionSupport::cCenter;
    double dx = 0, dy = 0;
    GPositionSupport::GetClosestCorners(GQPositionSupport::ToGRect(mInnerSquare),
                                        FlagsToPositions(mTargetMask),
                                        GQPositionSupport::ToGRect(moved),
                                        FlagsToPositions(mMarkerMask), target, marker, dx, dy);
    Accept(PositionToFlag(target), PositionToFlag(marker));
    update();
}

// A snapped pair the masks allow becomes the shown value; each change starts
// the next drag step where the cursor is now.
void GQUINinePointControl::Accept(int targetFlag, int markerFlag)
{
    const bool accepted = mLinked ? targetFlag == markerFlag
                                  : (targetFlag & mTargetMask) && (markerFlag & mMarkerMask);
    if (!accepted)
        return;
    const QPoint cursor = QCursor::pos();
    if (markerFlag != mShownMarkerPoint) {
        mShownMarkerPoint = markerFlag;
        mDragOriginX = cursor.x();
        mDragOriginY = cursor.y();
        mChanged = true;
    }
    if (targetFlag != mShownTargetPoint) {
        mShownTargetPoint = targetFlag;
        mDragOriginX = cursor.x();
        mDragOriginY = cursor.y();
        mChanged = true;
    }
}

void GQUINinePointControl::mouseReleaseEvent(QMouseEvent*)
{
    if (mDragging && mChanged) {
        mTargetPoint = mShownTargetPoint;
        mMarkerPoint = mShownMarkerPoint;
        mChanged = false;
        emit ValueChanged();
    }
    mDragging = false;
}

void GQUINinePointControl::resizeEvent(QResizeEvent*) {}
