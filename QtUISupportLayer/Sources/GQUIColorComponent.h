#pragma once

// The component arithmetic the coloured sliders share.
namespace GQUIColorComponent {

inline double Clamped(double v)
{
    return v > 1.0 ? 1.0 : (v < 0.0 ? 0.0 : v);
}

inline double Between(double start, double end, double t)
{
    return start + (end - start) * t;
}

// A component of 0..1 as a byte, truncated toward zero.
inline unsigned char ToByte(double v)
{
    return static_cast<unsigned char>(v * 255.0);
}

}  // namespace GQUIColorComponent
