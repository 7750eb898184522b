#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "GPositionSupport.h"
#include "GTable.h"

// A painted reference-point picker: a square frame with an inner square
// (the target) and a marker square dragged by the mouse. The value is a
// target point on the inner square and a marker point on the marker square,
// each a flag: 1 centre, 2 top left, 4 top, 8 top right, 16 bottom left,
// 32 bottom, 64 bottom right, 128 left, 256 right. A drag snaps the marker
// to the allowed pair of points that lie closest together and commits it at
// the release. Linked, the two points must be the same.
class GQUINinePointControl : public QWidget {
    Q_OBJECT

public:
    GQUINinePointControl(QWidget* parent, int targetMask, int markerMask, int targetPoint,
                         int markerPoint, bool linked);

    // Repaints; announces nothing.
    void SetValue(int targetPoint, int markerPoint);
    void GetValue(int& targetPoint, int& markerPoint) const;
    bool IsValidValue(int markerPoint, int targetPoint) const;

signals:
    void ValueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int PositionToFlag(int code);
    static GTable<GPositionSupport::Position> FlagsToPositions(int mask);

    int MarkerSide() const { return mLinked ? 30 : 18; }
    QRect InnerSquareOf(const QRect& outer) const;
    void PaintMarker(QPainter& painter);
    void Accept(int targetFlag, int markerFlag);

    int mMarkerMask;
    int mTargetMask;
    bool mLinked;
    int mTargetPoint;
    int mMarkerPoint;
    int mShownTargetPoint;
    int mShownMarkerPoint;
    QRect mInnerSquare;
    QRect mOuterSquare;
    QRect mMarkerSquare;
    int mDragOriginX = 0;
    int mDragOriginY = 0;
    bool mDragging = false;
    QPoint mMarkerOrigin;
    bool mChanged = false;
};
