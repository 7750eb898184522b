/*
 * Geometry helpers for placing rectangles by nine anchor positions. An anchor can be remapped by a
 * turn of a multiple of 90 degrees, split into horizontal and vertical alignments and rebuilt from
 * them, and turned into a point on a rectangle. Those points drive docking choices, corner
 * matching and matrices that rotate a rectangle and move one of its anchors onto a target's
 * anchor. Rotations use the counterclockwise matrix convention of GMatrixBase.
 */
#include "GPositionSupport.h"

#include <cmath>
#include <limits>

#include "GNumericFunctions.h"

namespace {

using Rect = GRectBase<double>;
using Point = GPointBase<double>;
using Matrix = GMatrixBase<double>;

// Where each anchor goes for a turn of 90, 180 and 270 degrees.
const int32_t cTurned[3][9] = {
    {0, 3, 1, 4, 2, 8, 5, 6, 7},
    {0, 4, 3, 2, 1, 7, 8, 5, 6},
    {0, 2, 4, 1, 3, 6, 7, 8, 5},
};

// Differences below this count as equal when docking.
const double cClose = 0.001;

Matrix Rotation(double degrees)
{
    return Matrix(Matrix::cRotation, degrees);
}

Matrix Translation(double dx, double dy)
{
    return Matrix(Matrix::cTranslation, dx, dy);
}

// The alignment whose distance is the smallest; ties go to the first of the
// order minimum side, middle, maximum side.
int32_t ClosestSide(double toMinSide, double toMiddle, double toMaxSide, int32_t minSide, int32_t maxSide)
{
    const double least = std::fmin(toMinSide, std::fmin(toMiddle, toMaxSide));
    if (std::fabs(toMinSide - least) < cClose)
        return minSide;
    if (std::fabs(toMiddle - least) < cClose)
        return GPositionSupport::cAlignMiddle;
    if (std::fabs(toMaxSide - least) < cClose)
        return maxSide;
    // Reached only when no distance is finite; otherwise the smallest distance matches itself
    // above.
    return minSide;
}

}  // namespace

// Remaps an anchor through a turn. A turn that is not a multiple of 90, or a position outside
// 0..8, gives -1. Example: -90 becomes quarters = 270 / 90 % 4 = 3, the same as 270, and 90 maps
// position 1 to 3. Position 0 never moves.
int32_t GPositionSupport::RotateCorner(int32_t angle, int32_t position)
{
    if (angle == 0)
        return position;
    const int32_t turn = angle % 360;  // keeps the sign of angle
    if (turn % 90 != 0 || position < 0 || position > 8)
        return -1;
    if (turn == 0)
        return position;
    const int32_t quarters = (turn + 360) / 90 % 4;  // 1, 2 or 3
    return cTurned[quarters - 1][position];
}

// Every anchor on the min-X or max-X edge maps to that side; centre, mid-X anchors and unknown
// values give middle.
int32_t GPositionSupport::GetHorizontalAlignment(int32_t position)
{
    switch (position) {
    case cMinXMinY:
    case cMinXMaxY:
    case cMinXMidY:
        return cAlignMinX;
    case cMaxXMinY:
    case cMaxXMaxY:
    case cMaxXMidY:
        return cAlignMaxX;
    default:
        return cAlignMiddle;
    }
}

// Every anchor on the min-Y or max-Y edge maps to that side; centre, mid-Y anchors and unknown
// values give middle.
int32_t GPositionSupport::GetVerticalAlignment(int32_t position)
{
    switch (position) {
    case cMinXMinY:
    case cMaxXMinY:
    case cMidXMinY:
        return cAlignMinY;
    case cMinXMaxY:
    case cMaxXMaxY:
    case cMidXMaxY:
        return cAlignMaxY;
    default:
        return cAlignMiddle;
    }
}

// A middle/middle pair, or any pair not in the table, gives cCenter.
int32_t GPositionSupport::GetCornerFromHorAndVertAlignment(int32_t horizontal, int32_t vertical)
{
    struct Pair {
        int32_t horizontal, vertical, position;
    };
    static const Pair pairs[] = {
        {cAlignMinX, cAlignMinY, cMinXMinY},   {cAlignMinX, cAlignMaxY, cMinXMaxY},
        {cAlignMaxX, cAlignMinY, cMaxXMinY},   {cAlignMaxX, cAlignMaxY, cMaxXMaxY},
        {cAlignMinX, cAlignMiddle, cMinXMidY}, {cAlignMiddle, cAlignMaxY, cMidXMaxY},
        {cAlignMaxX, cAlignMiddle, cMaxXMidY}, {cAlignMiddle, cAlignMinY, cMidXMinY},
    };
    for (const Pair& pair : pairs)
        if (pair.horizontal == horizontal && pair.vertical == vertical)
            return pair.position;
    return cCenter;
}

GPointBase<double> GPositionSupport::GetCorner(const Rect& rect, int32_t position, int32_t angle)
{
    const double midX = (rect.GetMinX() + rect.GetMaxX()) * 0.5;
    const double midY = (rect.GetMinY() + rect.GetMaxY()) * 0.5;
    // The anchor is remapped by the angle first. An invalid angle or position gives a default
    // Point.
    switch (RotateCorner(angle, position)) {
    case cCenter:
        return Point(midX, midY);
    case cMinXMinY:
        return Point(rect.GetMinX(), rect.GetMinY());
    case cMinXMaxY:
        return Point(rect.GetMinX(), rect.GetMaxY());
    case cMaxXMinY:
        return Point(rect.GetMaxX(), rect.GetMinY());
    case cMaxXMaxY:
        return Point(rect.GetMaxX(), rect.GetMaxY());
    case cMinXMidY:
        return Point(rect.GetMinX(), midY);
    case cMidXMaxY:
        return Point(midX, rect.GetMaxY());
    case cMaxXMidY:
        return Point(rect.GetMaxX(), midY);
    case cMidXMinY:
        return Point(midX, rect.GetMinY());
    default:
        return Point();
    }
}

// Picks each axis on its own. If the second rectangle starts past the first, the min side is used;
// else if it ends before the first, the max side is used; otherwise the closest of min, middle and
// max. Example: first x 0..10, second -2..10 gives distances 2, 1, 0, so max X.
int32_t GPositionSupport::GetDockingCorner(const Rect& first, const Rect& second, bool keepCentre)
{
    int32_t horizontal;
    if (second.GetMinX() > first.GetMinX())
        horizontal = cAlignMinX;
    else if (second.GetMaxX() < first.GetMaxX())
        horizontal = cAlignMaxX;
    else
        horizontal = ClosestSide(std::fabs(first.GetMinX() - second.GetMinX()),
                                 std::fabs(second.GetMidX() - first.GetMidX()),
                                 std::fabs(first.GetMaxX() - second.GetMaxX()), cAlignMinX, cAlignMaxX);

    const double below = std::fabs(first.GetMinY() - second.GetMinY());
    const double above = std::fabs(first.GetMaxY() - second.GetMaxY());
    int32_t vertical;
    if (second.GetMinY() > first.GetMinY())
        vertical = cAlignMinY;
    else if (second.GetMaxY() < first.GetMaxY())
        vertical = cAlignMaxY;
    else
        vertical = ClosestSide(below, std::fabs(second.GetMidY() - first.GetMidY()), above, cAlignMinY, cAlignMaxY);

    // Unless the centre is wanted, a middle/middle result is pushed to the nearer vertical edge so
    // a true corner comes back.
    if (!keepCentre && horizontal == cAlignMiddle && vertical == cAlignMiddle)
        vertical = below > above ? cAlignMaxY : cAlignMinY;
    return GetCornerFromHorAndVertAlignment(horizontal, vertical);
}

// A square counts as portrait.
bool GPositionSupport::IsPortrait(const GSizeBase<double>& size)
{
    return size.GetHeight() >= size.GetWidth();
}

GSizeBase<double> GPositionSupport::EnsurePortrait(const GSizeBase<double>& size)
{
    if (size.GetWidth() > size.GetHeight())
        return GSizeBase<double>(size.GetHeight(), size.GetWidth());
    return size;
}

bool GPositionSupport::IsPortrait(const Rect& rect)
{
    return rect.GetWidth() <= rect.GetHeight();
}

// The width and height are swapped while the min corner stays in place.
GRectBase<double> GPositionSupport::EnsurePortrait(const Rect& rect)
{
    if (IsPortrait(rect))
        return rect;
    return Rect(rect.GetMinX(), rect.GetMinY(), rect.GetMinX() + rect.GetHeight(), rect.GetMinY() + rect.GetWidth());
}

// Rotates p about the origin by angle degrees, then offsets it by the point that the min-X/min-Y
// anchor becomes under that angle.
GPointBase<double> GPositionSupport::RotatePoint(const Point& p, const Rect& rect, int32_t angle)
{
    const double theta = radians(angle);
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    const Point anchor = GetCorner(rect, cMinXMinY, angle);
    return Point(anchor.GetX() + p.GetX() * cosine - p.GetY() * sine,
                 anchor.GetY() + p.GetX() * sine + p.GetY() * cosine);
}

// Only two opposite corners are rotated. For multiples of 90 degrees they span the whole rotated
// area.
GRectBase<double> GPositionSupport::RotateArea(const Rect& area, const Rect& rect, int32_t angle)
{
    Rect result;
    result.Add(RotatePoint(Point(area.GetMinX(), area.GetMinY()), rect, angle));
    result.Add(RotatePoint(Point(area.GetMaxX(), area.GetMaxY()), rect, angle));
    return result;
}

// The result rotates by turn + angle, then translates so the rotated rectangle's anchor lands on
// the target's anchor, shifted by (dx, dy) turned by turn. Example: with no turn, a 0..10 square,
// centre anchors, a target of 100..200 and dx = 5, the translation is (150, 145), so (5, 5) goes
// to (155, 150).
GMatrixBase<double> GPositionSupport::GetMatrixForPositioning(const Rect& rect, int32_t anchor, double angle,
                                                             double dx, double dy, const Rect& target,
                                                             int32_t targetAnchor, int32_t turn)
{
    Matrix result = Rotation(turn + angle);
    Rect turned = rect;
    turned.Transform(result);
    const Point onTarget = GetCorner(target, targetAnchor, turn);
    const Point onRect = GetCorner(turned, anchor, turn);
    const double theta = radians(turn);
    const double offsetX = dx * std::cos(theta) - dy * std::sin(theta);
    const double offsetY = dx * std::sin(theta) + dy * std::cos(theta);
    result.PostConcat(Translation(offsetX + onTarget.GetX() - onRect.GetX(), offsetY + onTarget.GetY() - onRect.GetY()));
    return result;
}

// Applies m in a frame turned by angle, then adds a translation so that (x, y) stays fixed.
// Example: scaling 2 at angle 0 with (10, 10) moves it to (20, 20), and the appended (-10, -10)
// brings it back.
GMatrixBase<double> GPositionSupport::TranslateAndCompensate(const Matrix& m, double x, double y, int32_t angle)
{
    Matrix result = Rotation(-angle);
    result.PostConcat(m);
    result.PostConcat(Rotation(angle));
    Point moved(x, y);
    moved.Transform(result);
    result.PostConcat(Translation(x - moved.GetX(), y - moved.GetY()));
    return result;
}

// Appends a translation that returns the chosen anchor to where it was before m. Example: scaling
// by 2 moves the min corner of 10..20 to (20, 20), so (-10, -10) is appended.
GMatrixBase<double> GPositionSupport::AdjustMatrixToKeepCornerFixed(const Matrix& m, const Rect& rect,
                                                                   Position position)
{
    const Point before = GetCorner(rect, position, 0);
    Rect transformed = rect;
    transformed.Transform(m);
    const Point after = GetCorner(transformed, position, 0);
    Matrix result = m;
    result.PostConcat(Translation(before.GetX() - after.GetX(), before.GetY() - after.GetY()));
    return result;
}

void GPositionSupport::GetClosestCorners(const Rect& first, const GTable<Position>& firstPositions, const Rect& second,
                                         const GTable<Position>& secondPositions, Position& firstOut,
                                         Position& secondOut, double& dx, double& dy)
{
    static const Position all[] = {cCenter,   cMinXMaxY, cMaxXMaxY, cMinXMinY, cMaxXMinY,
                                   cMinXMidY, cMidXMaxY, cMaxXMidY, cMidXMinY};
    GTable<Position> firsts = firstPositions;
    GTable<Position> seconds = secondPositions;
    // An empty list means all nine anchors are tried.
    if (firsts.GetCount() == 0)
        firsts.Append(all, 9);
    if (seconds.GetCount() == 0)
        seconds.Append(all, 9);

    // The first pair always takes the lead: a starting bound made of the
    // rectangles' extents could be closer than every pair (rectangles below
    // the origin) and leave a difference that belongs to no pair.
    Position bestFirst = firsts[0];
    Position bestSecond = seconds[0];
    double best = std::numeric_limits<double>::infinity();
    double u = 0;
    double v = 0;
    for (int32_t i = 0; i < firsts.GetCount(); ++i) {
        const Point p = GetCorner(first, firsts[i], 0);
        for (int32_t j = 0; j < seconds.GetCount(); ++j) {
            const Point q = GetCorner(second, seconds[j], 0);
            const double ddx = p.GetX() - q.GetX();
            const double ddy = p.GetY() - q.GetY();
            const double distance = ddx * ddx + ddy * ddy;
            // Comparing squared distances gives the same order as true distances. The strict <
            // keeps the earliest pair among ties, and dx, dy are the first point minus the second.
            if (distance < best || (i == 0 && j == 0)) {
                best = distance;
                bestFirst = firsts[i];
                bestSecond = seconds[j];
                u = ddx;
                v = ddy;
            }
        }
    }
    firstOut = bestFirst;
    secondOut = bestSecond;
    dx = u;
    dy = v;
}
