#include "GQPositionSupport.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Truncated towards zero within -INT_MAX..INT_MAX: converting a double
// outside the int range is undefined, and the symmetric range keeps a
// QRect's width() (right - left + 1) an int too.
int ClampToInt(double value)
{
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= -double(INT_MAX))
        return -INT_MAX;
    return int(value);
}

// A length whose far edge (start + length - 1), as QRect computes it, stays
// an int.
int FitLength(int start, int length)
{
    const int64_t farEdge = int64_t(start) + length - 1;
    if (farEdge > INT_MAX)
        return int(int64_t(INT_MAX) - start + 1);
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
    const int x = ClampToInt(rect.GetMinX());
    const int y = ClampToInt(rect.GetMaxY());
    const int width = FitLength(x, ClampToInt(rect.GetWidth()));
    const int height = FitLength(y, ClampToInt(rect.GetHeight()));
    return QRect(x, y, width, height);
}

}  // namespace GQPositionSupport
