#pragma once
#include <QRect>

#include "GRectBase.h"

// Rectangles between the framework and Qt.
namespace GQPositionSupport {

// MinX = left, MinY = top, MaxX = right and MaxY = bottom (Qt's inclusive
// corners: left + width - 1, top + height - 1).
GRectBase<double> ToGRect(const QRect& rect);
// The QRect at x = MinX, y = MaxY with width MaxX - MinX and height
// MaxY - MinY, each truncated towards zero. An infinite or NaN edge gives the
// null QRect; values beyond the int range are clamped so that every edge of
// the QRect stays an int.
QRect ToQRect(const GRectBase<double>& rect);

}  // namespace GQPositionSupport
