#pragma once
#include "GQUIColoredSlider.h"

// A coloured slider from one CMYK colour to another. Without a meta-object of
// its own: it reports itself as a GQUIColoredSlider.
class GQUICMYKColoredSlider : public GQUIColoredSlider {
public:
    explicit GQUICMYKColoredSlider(QWidget* parent);

    // Each component clamped into 0..1. The track is redrawn at the next
    // paint; callers follow with SetValue, which repaints.
    void SetStartColor(double c, double m, double y, double k);
    void SetEndColor(double c, double m, double y, double k);
    void GetColorAtValue(double& c, double& m, double& y, double& k) const;

    void GetGradientColor(unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned i, unsigned n) const override;

private:
    double mStart[4] = {0.0, 0.0, 0.0, 0.0};
    double mEnd[4] = {1.0, 1.0, 1.0, 1.0};
};

// The screen colour of a CMYK colour, each component 0..1: a channel is
// 1 - (K + (1 - K) * its ink).
void CMYKToRGB(double c, double m, double y, double k, double& red, double& green, double& blue);
