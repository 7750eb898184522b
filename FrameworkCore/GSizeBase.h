#pragma once
#include <cstdint>

#include "GGeometryTraits.h"
#include "GMatrixBase.h"

class GString;

// A width and a height of element type int16_t, int32_t or double (also
// read and written as x and y). Sizes of doubles compare with the current
// tolerance (GLocalPrecisionSetter), integer sizes exactly.
template <class T>
class GSizeBase {
public:
    GSizeBase() : mWidth(0), mHeight(0) {}
    GSizeBase(T width, T height) : mWidth(width), mHeight(height) {}
    // The text form "width height"; an empty text gives (0, 0) and a value
    // not read is 0 (integers take the value truncated toward zero).
    explicit GSizeBase(const GString& text);

    T GetWidth() const { return mWidth; }
    T GetHeight() const { return mHeight; }
    void SetWidth(T width) { mWidth = width; }
    void SetHeight(T height) { mHeight = height; }
    T GetX() const { return mWidth; }
    T GetY() const { return mHeight; }
    void SetX(T width) { mWidth = width; }
    void SetY(T height) { mHeight = height; }
    void Set(T width, T height)
    {
        mWidth = width;
        mHeight = height;
    }
    void Clear() { Set(0, 0); }

    GSizeBase& Enlarge(T dw, T dh)
    {
        mWidth = Traits::Sum(mWidth, dw);
        mHeight = Traits::Sum(mHeight, dh);
        return *this;
    }
    GSizeBase& operator+=(const GSizeBase& other) { return Enlarge(other.mWidth, other.mHeight); }
    GSizeBase& operator*=(const T& factor)
    {
        mWidth = Traits::Product(mWidth, factor);
        mHeight = Traits::Product(mHeight, factor);
        return *this;
    }
    // For integers the divisor must not be 0.
    GSizeBase& operator/=(const T& divisor)
    {
        mWidth = T(mWidth / divisor);
        mHeight = T(mHeight / divisor);
        return *this;
    }

    // The linear part only: a size does not move.
    GSizeBase& Transform(const GMatrixBase<T>& m)
    {
        const T w = mWidth;
        const T h = mHeight;
        mWidth = Traits::Sum(Traits::Product(m.GetA(), w), Traits::Product(m.GetC(), h));
        mHeight = Traits::Sum(Traits::Product(m.GetB(), w), Traits::Product(m.GetD(), h));
        return *this;
    }

    // sqrt(width^2 + height^2); for integers the squares are summed in
    // 32-bit integer arithmetic.
    double GetHypoLength() const { return Traits::HypoLength(mWidth, mHeight); }
    static double GetHypoLength(T width, T height) { return Traits::HypoLength(width, height); }

    bool IsNull() const { return Traits::Equal(mWidth, 0) && Traits::Equal(mHeight, 0); }
    bool operator==(const GSizeBase& other) const
    {
        return Traits::Equal(mWidth, other.mWidth) && Traits::Equal(mHeight, other.mHeight);
    }
    bool operator!=(const GSizeBase& other) const { return !(*this == other); }

    // "width height", each written as a double with GString::SetWithHighPrecision.
    void ToString(GString& text) const;

private:
    using Traits = GGeometryTraits<T>;

    T mWidth;
    T mHeight;
};
