#include "GQUIGrayColoredSlider.h"

#include "GQUIColorComponent.h"

using namespace GQUIColorComponent;

void GrayToRGB(double gray, double& red, double& green, double& blue)
{
    red = green = blue = gray;
}

GQUIGrayColoredSlider::GQUIGrayColoredSlider(QWidget* parent) : GQUIColoredSlider(parent) {}

void GQUIGrayColoredSlider::SetStartGray(double gray)
{
    mStart = Clamped(gray);
    SetImageOutdated();
}

void GQUIGrayColoredSlider::SetEndGray(double gray)
{
    mEnd = Clamped(gray);
    SetImageOutdated();
}

double GQUIGrayColoredSlider::GetGrayAtValue() const
{
    return Between(mStart, mEnd, GetValue());
}

void GQUIGrayColoredSlider::GetGradientColor(unsigned char& red, unsigned char& green,
                                             unsigned char& blue, unsigned i, unsigned n) const
{
    const unsigned char gray = ToByte(Between(mStart, mEnd, double(i) / double(n)));
    red = green = blue = gray;
}
