/*
 * A coloured slider whose track blends from a start RGB colour to an end one. Components are
 * clamped when set. Both setters mark the track image outdated, and GetGradientColor supplies each
 * column's colour when it is rebuilt.
 */
#include "GQUIRGBColoredSlider.h"

#include "GQUIColorComponent.h"

using namespace GQUIColorComponent;

GQUIRGBColoredSlider::GQUIRGBColoredSlider(QWidget* parent) : GQUIColoredSlider(parent) {}

void GQUIRGBColoredSlider::SetStartColor(double r, double g, double b)
{
    mStart[0] = Clamped(r);
    mStart[1] = Clamped(g);
    mStart[2] = Clamped(b);
    SetImageOutdated();
}

void GQUIRGBColoredSlider::SetEndColor(double r, double g, double b)
{
    mEnd[0] = Clamped(r);
    mEnd[1] = Clamped(g);
    mEnd[2] = Clamped(b);
    SetImageOutdated();
}

// The marker's colour uses the same blend as the track, with the slider value as t.
void GQUIRGBColoredSlider::GetColorAtValue(double& r, double& g, double& b) const
{
    const double t = GetValue();
    r = Between(mStart[0], mEnd[0], t);
    g = Between(mStart[1], mEnd[1], t);
    b = Between(mStart[2], mEnd[2], t);
}

void GQUIRGBColoredSlider::GetGradientColor(unsigned char& red, unsigned char& green,
                                            unsigned char& blue, unsigned i, unsigned n) const
{
    // Column i of n blends at t = i/n, e.g. column 50 of 200 at 0.25.
    const double t = double(i) / double(n);
    red = ToByte(Between(mStart[0], mEnd[0], t));
    green = ToByte(Between(mStart[1], mEnd[1], t));
    blue = ToByte(Between(mStart[2], mEnd[2], t));
}
