#pragma once
#include "GQUIColoredSlider.h"

// A coloured slider from one gray level to another. Without a meta-object of
// its own: it reports itself as a GQUIColoredSlider.
class GQUIGrayColoredSlider : public GQUIColoredSlider {
public:
    explicit GQUIGrayColoredSlider(QWidget* parent);

    // Clamped into 0..1; the track is redrawn at the next paint.
    void SetStartGray(double gray);
    void SetEndGray(double gray);
    double GetGrayAtValue() const;

    void GetGradientColor(unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned i, unsigned n) const override;

private:
    double mStart = 0.0;
    double mEnd = 1.0;
};

// The screen colour of a gray level: all three components equal to it.
void GrayToRGB(double gray, double& red, double& green, double& blue);
