#pragma once
#include <cstdint>

class GString;

// An RGB colour for display, each component a real from 0 to 1 by
// convention (nothing clamps). Converts to and from 0-255 integers, gray,
// hue-saturation-value (all three from 0 to 1, hue as a fraction of the
// circle) and the text "r g b". Colours compare with the current tolerance
// (GLocalPrecisionSetter).
class GScreenColor {
public:
    GScreenColor() : mRed(0), mGreen(0), mBlue(0) {}
    explicit GScreenColor(double gray) : mRed(gray), mGreen(gray), mBlue(gray) {}
    GScreenColor(double red, double green, double blue) : mRed(red), mGreen(green), mBlue(blue) {}
    // Each component n / 255.
    GScreenColor(int32_t red, int32_t green, int32_t blue);
    explicit GScreenColor(const GString& text);

    void Clear() { Set(0.0); }
    void Set(double gray) { Set(gray, gray, gray); }
    void Set(double red, double green, double blue)
    {
        mRed = red;
        mGreen = green;
        mBlue = blue;
    }

    double GetRed() const { return mRed; }
    double GetGreen() const { return mGreen; }
    double GetBlue() const { return mBlue; }
    void GetRGB(double& red, double& green, double& blue) const
    {
        red = mRed;
        green = mGreen;
        blue = mBlue;
    }
    // Component * 255, rounded half away from zero.
    int32_t GetRedIntValue() const;
    int32_t GetGreenIntValue() const;
    int32_t GetBlueIntValue() const;

    // 0.3 red + 0.59 green + 0.11 blue.
    double GetGray() const { return 0.3 * mRed + 0.59 * mGreen + 0.11 * mBlue; }

    // A colour whose components differ by at most 0.0001 is a gray: hue and
    // saturation 0.
    void GetHSV(double& hue, double& saturation, double& value) const;
    // Saturation 0 or less gives the gray value; hue 1 is red again.
    void SetHSV(double hue, double saturation, double value);

    // "%1.9g %1.9g %1.9g" of red, green and blue, in ASCII.
    void ToString(GString& text) const;
    GString ToString() const;
    // Reads "%lf %lf %lf" from the text taken to ASCII; components not read
    // are 0.
    void SetFromString(const GString& text);

private:
    double mRed;
    double mGreen;
    double mBlue;
};

// Red, green and blue pairwise equal under the current tolerance.
bool operator==(const GScreenColor& lhs, const GScreenColor& rhs);
bool operator!=(const GScreenColor& lhs, const GScreenColor& rhs);
