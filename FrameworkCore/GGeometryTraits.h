#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "GAreEqual.h"
#include "GLocalPrecisionSetter.h"

// What the geometry values do differently by element type. Integer elements
// (int16_t, int32_t) compare exactly, take the type's lowest and highest
// values as infinite edges and compute in the element type's arithmetic,
// wrapping on overflow; double elements compare with AreEqual under the
// current tolerance and use the infinities.
template <class T>
struct GGeometryTraits {
    static_assert(std::is_same<T, int16_t>::value || std::is_same<T, int32_t>::value,
                  "geometry values exist for int16_t, int32_t and double");

    static constexpr bool cIsReal = false;
    static T NegInf() { return std::numeric_limits<T>::lowest(); }
    static T PosInf() { return std::numeric_limits<T>::max(); }
    static bool Equal(T a, T b) { return a == b; }

    // Wrapping arithmetic through unsigned 32 bits, cut to the element type.
    static T Sum(T a, T b) { return T(uint32_t(a) + uint32_t(b)); }
    static T Difference(T a, T b) { return T(uint32_t(a) - uint32_t(b)); }
    static T Product(T a, T b) { return T(uint32_t(a) * uint32_t(b)); }
    // Integer division; the sum is formed wide enough never to overflow.
    static T Mid(T min, T max) { return T((int64_t(min) + int64_t(max)) / 2); }

    // The squares and their sum in 32-bit integer arithmetic.
    static double HypoLength(T w, T h)
    {
        const int32_t sum = int32_t(uint32_t(int32_t(w)) * uint32_t(int32_t(w)) + uint32_t(int32_t(h)) * uint32_t(int32_t(h)));
        return std::sqrt(double(sum));
    }

    // Truncated toward zero; out-of-range values saturate and NaN gives 0.
    static T FromDouble(double x)
    {
        if (!(x == x))
            return 0;
        if (x <= double(NegInf()))
            return NegInf();
        if (x >= double(PosInf()))
            return PosInf();
        return T(x);
    }
    static double ToDouble(T x) { return double(x); }
};

template <>
struct GGeometryTraits<double> {
    static constexpr bool cIsReal = true;
    static double NegInf() { return -std::numeric_limits<double>::infinity(); }
    static double PosInf() { return std::numeric_limits<double>::infinity(); }
    static bool Equal(double a, double b)
    {
        return AreEqual(a, b, GLocalPrecisionSetter::GetPrecision(), GLocalPrecisionSetter::GetPrecisionType());
    }

    static double Sum(double a, double b) { return a + b; }
    static double Difference(double a, double b) { return a - b; }
    static double Product(double a, double b) { return a * b; }
    static double Mid(double min, double max) { return (min + max) * 0.5; }
    static double HypoLength(double w, double h) { return std::sqrt(w * w + h * h); }
    static double FromDouble(double x) { return x; }
    static double ToDouble(double x) { return x; }
};
