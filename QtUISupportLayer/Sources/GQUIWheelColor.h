#pragma once
#include <QColor>

#include <cmath>

#include "GScreenColor.h"

// The opaque pixel of a wheel colour: each component times 255 rounded to
// the nearest integer, halves away from zero.
inline QRgb GQUIWheelPixel(const GScreenColor& color)
{
    return qRgba(int(std::round(color.GetRed() * 255.0)), int(std::round(color.GetGreen() * 255.0)),
                 int(std::round(color.GetBlue() * 255.0)), 255);
}
