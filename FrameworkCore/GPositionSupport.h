#pragma once
#include <cstdint>

#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GRectBase.h"
#include "GSizeBase.h"
#include "GTable.h"

// Placing one rectangle relative to another: the nine anchors of a
// rectangle, how they move when it turns by multiples of 90 degrees, their
// horizontal and vertical alignments, docking, the matrices that turn a
// rectangle and put its anchor onto a target's anchor, portrait tests and the
// closest pair of anchors of two rectangles. Turns are in degrees; rotations
// use a = d = cos, b = sin, c = -sin.
class GPositionSupport {
public:
    // An anchor of a rectangle (minimum and maximum as in GRectBase).
    enum Position : int32_t {
        cCenter = 0,
        cMinXMinY = 1,
        cMinXMaxY = 2,
        cMaxXMinY = 3,
        cMaxXMaxY = 4,
        cMinXMidY = 5,
        cMidXMaxY = 6,
        cMaxXMidY = 7,
        cMidXMinY = 8
    };
    // Horizontal alignments are cAlignMinX, cAlignMiddle and cAlignMaxX;
    // vertical ones cAlignMinY, cAlignMiddle and cAlignMaxY.
    enum Alignment : int32_t { cAlignMinX = 1, cAlignMiddle = 2, cAlignMaxX = 3, cAlignMaxY = 4, cAlignMinY = 5 };

    // The anchor that position becomes when the rectangle turns by angle;
    // -1 when angle is no multiple of 90 or position is no anchor. Angle 0
    // gives position back, whatever it is.
    static int32_t RotateCorner(int32_t angle, int32_t position);
    // cAlignMiddle for the centre and for values that are no anchor.
    static int32_t GetHorizontalAlignment(int32_t position);
    static int32_t GetVerticalAlignment(int32_t position);
    // The anchor of two alignments; cCenter for every pair that names none.
    static int32_t GetCornerFromHorAndVertAlignment(int32_t horizontal, int32_t vertical);
    // The point of rect at RotateCorner(angle, position); (0, 0) when that is
    // no anchor.
    static GPointBase<double> GetCorner(const GRectBase<double>& rect, int32_t position, int32_t angle);
    // The anchor at which second is docked to first.
    static int32_t GetDockingCorner(const GRectBase<double>& first, const GRectBase<double>& second, bool keepCentre);

    static bool IsPortrait(const GSizeBase<double>& size);
    static GSizeBase<double> EnsurePortrait(const GSizeBase<double>& size);
    // A rectangle with an infinite edge is portrait.
    static bool IsPortrait(const GRectBase<double>& rect);
    // Keeps the minimum corner and exchanges width and height.
    static GRectBase<double> EnsurePortrait(const GRectBase<double>& rect);

    // p turned about the origin by angle, then moved by rect's anchor
    // GetCorner(rect, cMinXMinY, angle).
    static GPointBase<double> RotatePoint(const GPointBase<double>& p, const GRectBase<double>& rect, int32_t angle);
    // The rectangle spanned by the turned minimum and maximum corners of area.
    static GRectBase<double> RotateArea(const GRectBase<double>& area, const GRectBase<double>& rect, int32_t angle);

    // rect turned by turn + angle degrees, with its anchor put onto target's
    // anchor targetAnchor plus the offset (dx, dy) turned by turn.
    static GMatrixBase<double> GetMatrixForPositioning(const GRectBase<double>& rect, int32_t anchor, double angle,
                                                       double dx, double dy, const GRectBase<double>& target,
                                                       int32_t targetAnchor, int32_t turn);
    // m seen in a frame turned by angle, then moved so that (x, y) stays put.
    static GMatrixBase<double> TranslateAndCompensate(const GMatrixBase<double>& m, double x, double y, int32_t angle);
    // m followed by the translation that brings rect's anchor back to where
    // it was before m.
    static GMatrixBase<double> AdjustMatrixToKeepCornerFixed(const GMatrixBase<double>& m, const GRectBase<double>& rect,
                                                             Position position);
    // The pair of anchors, one from each table, that lie closest together (an
    // empty table stands for all nine, centre first); ties keep the earlier
    // pair. (dx, dy) moves second's anchor onto first's.
    static void GetClosestCorners(const GRectBase<double>& first, const GTable<Position>& firstPositions,
                                  const GRectBase<double>& second, const GTable<Position>& secondPositions,
                                  Position& firstOut, Position& secondOut, double& dx, double& dy);
};
