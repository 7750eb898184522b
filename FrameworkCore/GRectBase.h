#pragma once
#include <cstdint>

#include "GComparator.h"
#include "GGeometryTraits.h"
#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GSizeBase.h"

class GString;

// An axis-aligned rectangle of element type int16_t, int32_t or double, held
// as minimum x, minimum y, maximum x, maximum y. All four 0 is the null
// rectangle, which the operations treat as no rectangle yet. An edge is
// infinite when a minimum is -infinity or a maximum +infinity (for integers
// the type's lowest and highest values). Rectangles of doubles compare with
// the current tolerance (GLocalPrecisionSetter), integer ones exactly.
template <class T>
class GRectBase {
public:
    using Point = GPointBase<T>;
    using Size = GSizeBase<T>;
    using Comparator = GComparator<T>;

    GRectBase() : mMinX(0), mMinY(0), mMaxX(0), mMaxY(0) {}
    // Spanned by two corners, minimum and maximum taken per axis.
    GRectBase(const Point& p, const Point& q);
    // From origin to origin + size, not reordered.
    GRectBase(const Point& origin, const Size& size) { Set(origin, size); }
    GRectBase(T minX, T minY, T maxX, T maxY) : mMinX(minX), mMinY(minY), mMaxX(maxX), mMaxY(maxY) {}
    // The text form "minX minY maxX maxY" (see ToString); anything but four
    // parts gives the null rectangle.
    explicit GRectBase(const GString& text);

    T GetMinX() const { return mMinX; }
    T GetMinY() const { return mMinY; }
    T GetMaxX() const { return mMaxX; }
    T GetMaxY() const { return mMaxY; }
    void SetMinX(T v) { mMinX = v; }
    void SetMinY(T v) { mMinY = v; }
    void SetMaxX(T v) { mMaxX = v; }
    void SetMaxY(T v) { mMaxY = v; }
    // (minimum + maximum) * 0.5 for doubles, halved by integer division for
    // integers.
    T GetMidX() const { return Traits::Mid(mMinX, mMaxX); }
    T GetMidY() const { return Traits::Mid(mMinY, mMaxY); }
    // +infinity (the type's highest value) when any edge is infinite.
    T GetWidth() const { return IsInfinite() ? Traits::PosInf() : Traits::Difference(mMaxX, mMinX); }
    T GetHeight() const { return IsInfinite() ? Traits::PosInf() : Traits::Difference(mMaxY, mMinY); }

    // The degenerate rectangle at the point.
    void Set(const Point& p) { Set(p.GetX(), p.GetY()); }
    void Set(T x, T y) { Set(x, y, x, y); }
    void Set(const Point& origin, const Size& size)
    {
        Set(origin.GetX(), origin.GetY(), Traits::Sum(origin.GetX(), size.GetWidth()),
            Traits::Sum(origin.GetY(), size.GetHeight()));
    }
    void Set(T minX, T minY, T maxX, T maxY)
    {
        mMinX = minX;
        mMinY = minY;
        mMaxX = maxX;
        mMaxY = maxY;
    }
    void Clear() { Set(0, 0, 0, 0); }
    void SetInfinite() { Set(Traits::NegInf(), Traits::NegInf(), Traits::PosInf(), Traits::PosInf()); }
    bool IsInfinite() const
    {
        return mMinX == Traits::NegInf() || mMinY == Traits::NegInf() || mMaxX == Traits::PosInf() ||
               mMaxY == Traits::PosInf();
    }
    // All four exactly 0.
    bool IsNull() const { return mMinX == 0 && mMinY == 0 && mMaxX == 0 && mMaxY == 0; }
    // Equal to the null rectangle: within the tolerance for doubles.
    bool IsEmpty() const { return *this == GRectBase(); }

    GRectBase& Translate(T dx, T dy);
    // Minimum edges move out by the amount and maximum edges as much;
    // negative amounts shrink and nothing is reordered.
    GRectBase& Enlarge(T d) { return Enlarge(d, d); }
    GRectBase& Enlarge(T dx, T dy);
    GRectBase& Enlarge(const Size& size) { return Enlarge(size.GetWidth(), size.GetHeight()); }

    // Union. On a null rectangle a point makes the degenerate rectangle at
    // it; the point (0, 0), which would leave it null, makes a tiny square
    // about the origin for doubles and leaves integer rectangles null.
    void Add(T x, T y);
    void Add(const Point& p) { Add(p.GetX(), p.GetY()); }
    // A null r changes nothing; a null rectangle becomes r.
    void Add(const GRectBase& r);
    // Becomes null when the overlap is empty on either axis.
    void Intersect(const GRectBase& r);

    // Inclusive point tests (four names of one test).
    bool Contains(T x, T y) const { return mMinX <= x && x <= mMaxX && mMinY <= y && y <= mMaxY; }
    bool Intersects(T x, T y) const { return Contains(x, y); }
    bool Contains(const Point& p) const { return Contains(p.GetX(), p.GetY()); }
    bool Intersects(const Point& p) const { return Contains(p.GetX(), p.GetY()); }
    // True when the two share at least a boundary point.
    bool Intersects(const GRectBase& r) const
    {
        return mMaxX >= r.mMinX && mMinX <= r.mMaxX && mMaxY >= r.mMinY && mMinY <= r.mMaxY;
    }
    // True when r lies within, boundaries included.
    bool Contains(const GRectBase& r) const
    {
        return r.mMinX >= mMinX && r.mMaxX <= mMaxX && r.mMinY >= mMinY && r.mMaxY <= mMaxY;
    }

    // Comparator forms: cMax is applied against maximum edges and cMin against
    // minimum edges. cMax <= and cMin >= give the inclusive tests, < and >
    // the strict ones, tolerance comparators the tolerant ones.
    bool Contains(T x, T y, const Comparator& cMax, const Comparator& cMin) const
    {
        return cMin.Compare(x, mMinX) && cMax.Compare(x, mMaxX) && cMin.Compare(y, mMinY) && cMax.Compare(y, mMaxY);
    }
    bool Intersects(T x, T y, const Comparator& cMax, const Comparator& cMin) const
    {
        return Contains(x, y, cMax, cMin);
    }
    bool Contains(const Point& p, const Comparator& cMax, const Comparator& cMin) const
    {
        return Contains(p.GetX(), p.GetY(), cMax, cMin);
    }
    bool Intersects(const GRectBase& r, const Comparator& cMax, const Comparator& cMin) const
    {
        return cMax.Compare(r.mMinX, mMaxX) && cMin.Compare(r.mMaxX, mMinX) && cMax.Compare(r.mMinY, mMaxY) &&
               cMin.Compare(r.mMaxY, mMinY);
    }
    bool Contains(const GRectBase& r, const Comparator& cMax, const Comparator& cMin) const
    {
        return cMin.Compare(r.mMinX, mMinX) && cMax.Compare(r.mMaxX, mMaxX) && cMin.Compare(r.mMinY, mMinY) &&
               cMax.Compare(r.mMaxY, mMaxY);
    }

    // The bounding box of the four transformed corners (with infinite
    // arithmetic when an edge is infinite).
    GRectBase& Transform(const GMatrixBase<T>& m);

    // Minimum x, maximum x, minimum y, maximum y compared in turn.
    bool operator==(const GRectBase& other) const
    {
        return Traits::Equal(mMinX, other.mMinX) && Traits::Equal(mMaxX, other.mMaxX) &&
               Traits::Equal(mMinY, other.mMinY) && Traits::Equal(mMaxY, other.mMaxY);
    }
    bool operator!=(const GRectBase& other) const { return !(*this == other); }

    // "minX minY maxX maxY", each written as a double with "%.15g"; an
    // infinite minimum is written "NegInf" and an infinite maximum "PosInf".
    void ToString(GString& text) const;

private:
    using Traits = GGeometryTraits<T>;

    T mMinX;
    T mMinY;
    T mMaxX;
    T mMaxY;
};

template <class T>
GRectBase<T>::GRectBase(const Point& p, const Point& q)
{
    const bool xInOrder = p.GetX() <= q.GetX();
    const bool yInOrder = p.GetY() <= q.GetY();
    mMinX = xInOrder ? p.GetX() : q.GetX();
    mMaxX = xInOrder ? q.GetX() : p.GetX();
    mMinY = yInOrder ? p.GetY() : q.GetY();
    mMaxY = yInOrder ? q.GetY() : p.GetY();
}

template <class T>
GRectBase<T>& GRectBase<T>::Translate(T dx, T dy)
{
    mMinX = Traits::Sum(mMinX, dx);
    mMaxX = Traits::Sum(mMaxX, dx);
    mMinY = Traits::Sum(mMinY, dy);
    mMaxY = Traits::Sum(mMaxY, dy);
    return *this;
}

template <class T>
GRectBase<T>& GRectBase<T>::Enlarge(T dx, T dy)
{
    mMinX = Traits::Difference(mMinX, dx);
    mMaxX = Traits::Sum(mMaxX, dx);
    mMinY = Traits::Difference(mMinY, dy);
    mMaxY = Traits::Sum(mMaxY, dy);
    return *this;
}

template <class T>
void GRectBase<T>::Add(T x, T y)
{
    if (!IsNull()) {
        if (x < mMinX)
            mMinX = x;
        if (x > mMaxX)
            mMaxX = x;
        if (y < mMinY)
            mMinY = y;
        if (y > mMaxY)
            mMaxY = y;
    } else if (x != 0 || y != 0) {
        Set(x, y);
    } else if constexpr (Traits::cIsReal) {
        // A point at the origin would leave the rectangle null: a square
        // too small to matter marks it as holding something.
        const T h = T(1.5999999999999998e-08);
        Set(-h, -h, h, h);
    }
}

template <class T>
void GRectBase<T>::Add(const GRectBase& r)
{
    if (r.IsNull())
        return;
    if (IsNull()) {
        *this = r;
        return;
    }
    if (r.mMinX < mMinX)
        mMinX = r.mMinX;
    if (r.mMinY < mMinY)
        mMinY = r.mMinY;
    if (r.mMaxX > mMaxX)
        mMaxX = r.mMaxX;
    if (r.mMaxY > mMaxY)
        mMaxY = r.mMaxY;
}

template <class T>
void GRectBase<T>::Intersect(const GRectBase& r)
{
    if (r.mMinX > mMinX)
        mMinX = r.mMinX;
    if (r.mMinY > mMinY)
        mMinY = r.mMinY;
    if (r.mMaxX < mMaxX)
        mMaxX = r.mMaxX;
    if (r.mMaxY < mMaxY)
        mMaxY = r.mMaxY;
    if (mMaxX < mMinX || mMaxY < mMinY)
        Clear();
}

template <class T>
GRectBase<T>& GRectBase<T>::Transform(const GMatrixBase<T>& m)
{
    Point corners[] = {Point(mMinX, mMinY), Point(mMaxX, mMaxY), Point(mMaxX, mMinY), Point(mMinX, mMaxY)};
    const bool infinite = IsInfinite();
    for (Point& corner : corners) {
        if (infinite)
            corner.TransformInfinitePoint(m);
        else
            corner.Transform(m);
    }
    // The box takes in every image, also one at the origin: adding the
    // images to a rectangle that is still null would drop an image at (0, 0).
    Set(corners[0]);
    for (const Point& corner : corners) {
        if (corner.GetX() < mMinX)
            mMinX = corner.GetX();
        if (corner.GetX() > mMaxX)
            mMaxX = corner.GetX();
        if (corner.GetY() < mMinY)
            mMinY = corner.GetY();
        if (corner.GetY() > mMaxY)
            mMaxY = corner.GetY();
    }
    // Everything mapped onto the origin: as adding that point to a null
    // rectangle.
    if (IsNull())
        Add(0, 0);
    return *this;
}
