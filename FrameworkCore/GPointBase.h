#pragma once
#include <cstdint>

#include "GGeometryTraits.h"
#include "GMatrixBase.h"

class GString;

// A point of element type int16_t, int32_t or double. Points of doubles
// compare with the current tolerance (GLocalPrecisionSetter), integer points
// exactly. A plain value: copied member by member.
template <class T>
class GPointBase {
public:
    GPointBase() : mX(0), mY(0) {}
    GPointBase(T x, T y) : mX(x), mY(y) {}
    // The text form "x y"; an empty text gives (0, 0) and a value not read
    // is 0 (integers take the value truncated toward zero).
    explicit GPointBase(const GString& text);

    T GetX() const { return mX; }
    T GetY() const { return mY; }
    void SetX(T x) { mX = x; }
    void SetY(T y) { mY = y; }
    void Set(T x, T y)
    {
        mX = x;
        mY = y;
    }
    void Clear() { Set(0, 0); }

    GPointBase& Translate(T dx, T dy)
    {
        mX = Traits::Sum(mX, dx);
        mY = Traits::Sum(mY, dy);
        return *this;
    }
    GPointBase& Transform(const GMatrixBase<T>& m);
    // The same map where coordinates and elements may be infinite (for
    // integers the type's lowest and highest values): an infinity times 0 is
    // 0, and a coordinate whose sum meets both infinities keeps its value.
    GPointBase& TransformInfinitePoint(const GMatrixBase<T>& m);

    bool IsNull() const { return Traits::Equal(mX, 0) && Traits::Equal(mY, 0); }
    bool operator==(const GPointBase& other) const { return Traits::Equal(mX, other.mX) && Traits::Equal(mY, other.mY); }
    bool operator!=(const GPointBase& other) const { return !(*this == other); }

    // "x y", each written as a double with GString::SetWithHighPrecision.
    void ToString(GString& text) const;

private:
    using Traits = GGeometryTraits<T>;

    static bool IsInfinite(T v) { return v == Traits::NegInf() || v == Traits::PosInf(); }
    static T Opposite(T infinity) { return infinity == Traits::PosInf() ? Traits::NegInf() : Traits::PosInf(); }
    static T InfiniteProduct(T v, T m);
    static bool InfiniteSum(T u, T w, T& sum);
    static bool InfiniteMap(T x, T y, T first, T second, T offset, T& result);

    T mX;
    T mY;
};

template <class T>
GPointBase<T>& GPointBase<T>::Transform(const GMatrixBase<T>& m)
{
    const T x = mX;
    const T y = mY;
    mX = Traits::Sum(Traits::Sum(Traits::Product(m.GetA(), x), Traits::Product(m.GetC(), y)), m.GetTX());
    mY = Traits::Sum(Traits::Sum(Traits::Product(m.GetB(), x), Traits::Product(m.GetD(), y)), m.GetTY());
    return *this;
}

template <class T>
T GPointBase<T>::InfiniteProduct(T v, T m)
{
    if (IsInfinite(v))
        return m > 0 ? v : m < 0 ? Opposite(v) : T(0);
    if (IsInfinite(m))
        return v > 0 ? m : v < 0 ? Opposite(m) : T(0);
    return Traits::Product(v, m);
}

// False when the sum meets both infinities and has no value.
template <class T>
bool GPointBase<T>::InfiniteSum(T u, T w, T& sum)
{
    if (IsInfinite(u) && IsInfinite(w) && u != w)
        return false;
    sum = IsInfinite(u) ? u : IsInfinite(w) ? w : Traits::Sum(u, w);
    return true;
}

template <class T>
bool GPointBase<T>::InfiniteMap(T x, T y, T first, T second, T offset, T& result)
{
    T linear;
    return InfiniteSum(InfiniteProduct(x, first), InfiniteProduct(y, second), linear) &&
           InfiniteSum(linear, offset, result);
}

template <class T>
GPointBase<T>& GPointBase<T>::TransformInfinitePoint(const GMatrixBase<T>& m)
{
    const T x = mX;
    const T y = mY;
    InfiniteMap(x, y, m.GetA(), m.GetC(), m.GetTX(), mX);
    InfiniteMap(x, y, m.GetB(), m.GetD(), m.GetTY(), mY);
    return *this;
}
