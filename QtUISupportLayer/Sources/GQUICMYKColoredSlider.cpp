#include "GQUICMYKColoredSlider.h"

#include "GQUIColorComponent.h"

using namespace GQUIColorComponent;

void CMYKToRGB(double c, double m, double y, double k, double& red, double& green, double& blue)
{
    red = 1.0 - (k + (1.0 - k) * c);
    green = 1.0 - (k + (1.0 - k) * m);
    blue = 1.0 - (k + (1.0 - k) * y);
}

GQUICMYKColoredSlider::GQUICMYKColoredSlider(QWidget* parent) : GQUIColoredSlider(parent) {}

void GQUICMYKColoredSlider::SetStartColor(double c, double m, double y, double k)
{
    mStart[0] = Clamped(c);
    mStart[1] = Clamped(m);
    mStart[2] = Clamped(y);
    mStart[3] = Clamped(k);
    SetImageOutdated();
}

void GQUICMYKColoredSlider::SetEndColor(double c, double m, double y, double k)
{
    mEnd[0] = Clamped(c);
    mEnd[1] = Clamped(m);
    mEnd[2] = Clamped(y);
    mEnd[3] = Clamped(k);
    SetImageOutdated();
}

void GQUICMYKColoredSlider::GetColorAtValue(double& c, double& m, double& y, double& k) const
{
    const double t = GetValue();
    c = Between(mStart[0], mEnd[0], t);
    m = Between(mStart[1], mEnd[1], t);
    y = Between(mStart[2], mEnd[2], t);
    k = Between(mStart[3], mEnd[3], t);
}

void GQUICMYKColoredSlider::GetGradientColor(unsigned char& red, unsigned char& green,
                                             unsigned char& blue, unsigned i, unsigned n) const
{
    const double t = double(i) / double(n);
    double r = 0, g = 0, b = 0;
    CMYKToRGB(Between(mStart[0], mEnd[0], t), Between(mStart[1], mEnd[1], t),
              Between(mStart[2], mEnd[2], t), Between(mStart[3], mEnd[3], t), r, g, b);
    red = ToByte(r);
    green = ToByte(g);
    blue = ToByte(b);
}
