/*
 * Stores a colour as three double components scaled from the 0..255 integer form down to 0..1.
 * Converts to and from HSV with hue, saturation and value all in 0..1. Equality is approximate,
 * using the precision currently set through GLocalPrecisionSetter. The text form is three reals
 * with up to nine significant digits.
 */
#include "GScreenColor.h"

#include <cmath>

#include "GAreEqual.h"
#include "GGeometryText.h"
#include "GNumericFunctions.h"

namespace {

// Below this spread of the components a colour has no hue.
const double cGraySpread = 0.0001;

}  // namespace

GScreenColor::GScreenColor(int32_t red, int32_t green, int32_t blue)
    : mRed(red / 255.0), mGreen(green / 255.0), mBlue(blue / 255.0)
{
}

int32_t GScreenColor::GetRedIntValue() const
{
    // Rounds back to 0..255, so an integer component survives the round trip through division by
    // 255.
    return our_round(mRed * 255);
}

int32_t GScreenColor::GetGreenIntValue() const
{
    return our_round(mGreen * 255);
}

int32_t GScreenColor::GetBlueIntValue() const
{
    return our_round(mBlue * 255);
}

void GScreenColor::GetHSV(double& hue, double& saturation, double& value) const
{
    const double max = std::fmax(mRed, std::fmax(mGreen, mBlue));
    const double min = std::fmin(mRed, std::fmin(mGreen, mBlue));
    const double delta = max - min;
    value = max;
    hue = 0;
    saturation = 0;
    // Near-gray colours report hue and saturation 0; the spread also keeps the divisions below
    // away from zero.
    if (delta <= cGraySpread)
        return;
    saturation = delta / max;
    double h;
    // The largest component picks the sector: red gives 0, green (0,1,0) gives h = 2 and hue 1/3,
    // and blue (0,0,1) gives h = 4 and hue 2/3.
    if (mRed == max)
        h = (mGreen - mBlue) / delta;
    else if (mGreen == max)
        h = (mBlue - mRed) / delta + 2;
    else
        h = (mRed - mGreen) / delta + 4;
    // A red maximum with more blue than green comes out negative: magenta (1,0,1) gives -1, then
    // 5, so hue 5/6.
    if (h < 0)
        h += 6;
    hue = h / 6;
}

void GScreenColor::SetHSV(double hue, double saturation, double value)
{
    // Written as not-greater so that zero, negative and NaN saturation all take the gray path.
    if (!(saturation > 0)) {
        Set(value);
        return;
    }
    const double h6 = hue * 6;
    const double whole = std::trunc(h6);
    // Only sectors 1 to 5 differ from the first; far-off hues need no cast.
    const int32_t sector = whole >= 0 && whole <= 6 ? int32_t(whole) : 0;
    const double f = h6 - whole;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    // v * (1 - s * (1 - f)) written as v + (p - q), which is the same.
    const double t = value + (p - q);
    // Example: hue 0.5 with saturation 1 and value 1 gives sector 3 and f = 0, so p = 0 and q = 1,
    // which sets (0, 1, 1).
    switch (sector) {
    case 1:
        Set(q, value, p);
        break;
    case 2:
        Set(p, value, t);
        break;
    case 3:
        Set(p, q, value);
        break;
    case 4:
        Set(t, p, value);
        break;
    case 5:
        Set(value, p, q);
        break;
    default:  // 0, and 6 for hue 1 (red again)
        Set(value, t, p);
        break;
    }
}

bool operator==(const GScreenColor& lhs, const GScreenColor& rhs)
{
    // Each component must agree within the precision and precision type currently set.
    const double tolerance = GLocalPrecisionSetter::GetPrecision();
    const GLocalPrecisionSetter::Precision kind = GLocalPrecisionSetter::GetPrecisionType();
    return AreEqual(lhs.GetRed(), rhs.GetRed(), tolerance, kind) &&
           AreEqual(lhs.GetGreen(), rhs.GetGreen(), tolerance, kind) &&
           AreEqual(lhs.GetBlue(), rhs.GetBlue(), tolerance, kind);
}

bool operator!=(const GScreenColor& lhs, const GScreenColor& rhs)
{
    return !(lhs == rhs);
}

GScreenColor::GScreenColor(const GString& text) : GScreenColor()
{
    SetFromString(text);
}

void GScreenColor::ToString(GString& text) const
{
    const double components[] = {mRed, mGreen, mBlue};
    text = GGeometryText::FormatReals(components, 3, "%1.9g");
}

GString GScreenColor::ToString() const
{
    GString text;
    ToString(text);
    return text;
}

void GScreenColor::SetFromString(const GString& text)
{
    // Components start at zero, so any component that ReadReals does not fill stays 0.
    double components[3] = {0, 0, 0};
    GGeometryText::ReadReals(text, components, 3);
    Set(components[0], components[1], components[2]);
}
