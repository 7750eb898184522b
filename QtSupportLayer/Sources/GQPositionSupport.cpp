#include "GQPositionSupport.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// The largest start and far edge: Qt's QRect(x, y, w, h) forms x + w before
// it takes 1 away, so even that sum must stay an int.
const int cMaxEdge = INT_MAX - 1;

// Truncated towards zero within -INT_MAX..highest: converting a double
// outside the int range is undefined, and the lower bound keeps a QRect's
// width() (right - left + 1) an int. Starts go up to cMaxEdge, lengths up to
// INT_MAX (FitLength then trims them to their start).
int ClampToInt(double value, int highest)
{
    if (value >= double(highest))
        return highest;
    if (value <= -double(INT_MAX))
        return -INT_MAX;
    return int(value);
}

// A length whose far edge (start + length - 1) and whose end (start +
// length), as QRect computes them, stay ints.
int FitLength(int start, int length)
{
    const int64_t farEdge = int64_t(start) + length - 1;
    if (farEdge > cMaxEdge)
        return int(int64_t(cMaxEdge) - start + 1);
    if (farEdge < INT_MIN)
        return int(int64_t(INT_MIN) - start + 1);
    return length;
}

}  // namespace

namespace GQPositionSupport {

GRectBase<double> ToGRect(const QRect& rect)
{
    return GRectBase<double>(rect.bottomLeft().x(), rect.topRight().y(), rect.topRight().x(),
                             rect.bottomLeft().y());
}

QRect ToQRect(const GRectBase<double>& rect)
{
    for (const double edge : {rect.GetMinX(), rect.GetMinY(), rect.GetMaxX(), rect.GetMaxY()})
        if (!std::isfinite(edge))
            return QRect();
    const int x = ClampToInt(rect.GetMinX(), cMaxEdge);
    const int y = ClampToInt(rect.GetMaxY(), cMaxEdge);
    const int width = FitLength(x, ClampToInt(rect.GetWidth(), INT_MAX));
    const int height = FitLength(y, ClampToInt(rect.GetHeight(), INT_MAX));
    return QRect(x, y, width, height);
}

}  // namespace GQPositionSupport
