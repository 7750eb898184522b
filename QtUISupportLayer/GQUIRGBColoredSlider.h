#pragma once
#include "GQUIColoredSlider.h"

// A coloured slider from one RGB colour to another. Without a meta-object of
// its own: it reports itself as a GQUIColoredSlider.
class GQUIRGBColoredSlider : public GQUIColoredSlider {
public:
    explicit GQUIRGBColoredSlider(QWidget* parent);

    // Each component clamped into 0..1; the track is redrawn at the next paint.
    void SetStartColor(double r, double g, double b);
    void SetEndColor(double r, double g, double b);
    void GetColorAtValue(double& r, double& g, double& b) const;

    void GetGradientColor(unsigned char& red, unsigned char& green, unsigned char& blue,
                          unsigned i, unsigned n) const override;

private:
    double mStart[3] = {0.0, 0.0, 0.0};
    double mEnd[3] = {1.0, 1.0, 1.0};
};
