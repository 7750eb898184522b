#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "GLocalPrecisionSetter.h"
#include "GMatrixBase.h"
#include "GPointBase.h"
#include "GRelocatable.h"
#include "GSizeBase.h"
#include "GTable.h"

namespace {

const double cInf = std::numeric_limits<double>::infinity();

// What points and sizes do alike for every element type.
template <class T>
class PointsAndSizes : public ::testing::Test {};
using ElementTypes = ::testing::Types<int16_t, int32_t, double>;
TYPED_TEST_SUITE(PointsAndSizes, ElementTypes);

TYPED_TEST(PointsAndSizes, PointMembers)
{
    using T = TypeParam;
    using Point = GPointBase<T>;
    static_assert(GIsRelocatable<Point>::value, "tables hold points");
    Point p;
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(p.GetX(), T(0));
    p.Set(3, -4);
    EXPECT_FALSE(p.IsNull());
    EXPECT_EQ(p.GetX(), T(3));
    EXPECT_EQ(p.GetY(), T(-4));
    EXPECT_EQ(&p.Translate(10, 20), &p);
    EXPECT_EQ(p, Point(13, 16));
    EXPECT_NE(p, Point(13, 17));
    EXPECT_NE(p, Point(12, 16));
    p.SetX(1);
    p.SetY(2);
    EXPECT_EQ(p, Point(1, 2));
    p.Clear();
    EXPECT_TRUE(p.IsNull());

    // x' = a x + c y + tx, y' = b x + d y + ty, both from the old values.
    Point q(3, 5);
    EXPECT_EQ(&q.Transform(GMatrixBase<T>(2, 1, -1, 3, 7, -4)), &q);
    EXPECT_EQ(q, Point(2 * 3 - 5 + 7, 3 + 3 * 5 - 4));
    Point r(3, 5);
    r.Transform(GMatrixBase<T>());
    EXPECT_EQ(r, Point(3, 5));

    GTable<Point> table;
    table.Append(Point(1, 2));
    table.Append(Point(3, 4));
    EXPECT_EQ(table.Find(Point(3, 4)), 1);
}

TYPED_TEST(PointsAndSizes, SizeMembers)
{
    using T = TypeParam;
    using Size = GSizeBase<T>;
    Size s(3, 4);
    EXPECT_EQ(s.GetWidth(), T(3));
    EXPECT_EQ(s.GetHeight(), T(4));
    EXPECT_EQ(s.GetX(), T(3));
    EXPECT_EQ(s.GetY(), T(4));
    EXPECT_EQ(s.GetHypoLength(), 5.0);
    EXPECT_EQ(Size::GetHypoLength(5, 12), 13.0);
    EXPECT_EQ(&s.Enlarge(1, -1), &s);
    EXPECT_EQ(s, Size(4, 3));
    s += Size(10, 20);
    EXPECT_EQ(s, Size(14, 23));
    s *= T(2);
    EXPECT_EQ(s, Size(28, 46));
    s /= T(4);
    EXPECT_EQ(s.GetWidth(), T(28) / T(4));
    EXPECT_EQ(s.GetHeight(), T(46) / T(4));
    s.SetX(2);
    s.SetY(3);
    EXPECT_EQ(s, Size(2, 3));
    s.SetWidth(6);
    s.SetHeight(7);
    EXPECT_EQ(s, Size(6, 7));
    // A size has no position: the translation does not apply.
    s.Transform(GMatrixBase<T>(2, 1, -1, 3, 100, 100));
    EXPECT_EQ(s, Size(2 * 6 - 7, 6 + 3 * 7));
    EXPECT_FALSE(s.IsNull());
    s.Clear();
    EXPECT_TRUE(s.IsNull());
    s.Set(0, 1);
    EXPECT_FALSE(s.IsNull());
}

TEST(PointsAndSizes, RealValuesCompareWithTheTolerance)
{
    using Point = GPointBase<double>;
    using Size = GSizeBase<double>;
    EXPECT_EQ(Point(1, 2), Point(1 + 1e-5, 2 - 1e-5));
    EXPECT_NE(Point(1, 2), Point(1 + 2e-5, 2));
    EXPECT_NE(Point(1, 2), Point(1, 2 + 2e-5));
    EXPECT_TRUE(Point(1e-5, -1e-5).IsNull());
    EXPECT_EQ(Size(1, 2), Size(1 + 1e-5, 2 - 1e-5));
    EXPECT_NE(Size(1, 2), Size(1, 2 + 2e-5));
    EXPECT_TRUE(Size(1.5e-5, 0).IsNull());
    EXPECT_FALSE(Size(1.7e-5, 0).IsNull());
    {
        GLocalPrecisionSetter relative(1e-3, GLocalPrecisionSetter::cRelative);
        EXPECT_EQ(Size(1e6, 1), Size(1e6 + 500, 1));
    }
    EXPECT_NE(Size(1e6, 1), Size(1e6 + 500, 1));
    // Integer values compare exactly.
    EXPECT_NE(GPointBase<int32_t>(1, 2), GPointBase<int32_t>(1, 3));
}

TEST(PointsAndSizes, IntegerArithmeticOfTheElementType)
{
    // The squares are summed in 32-bit integers: 46341^2 wraps to a negative
    // sum, so the hypotenuse is no number; a short's squares do not wrap.
    EXPECT_TRUE(std::isnan(GSizeBase<int32_t>(46341, 0).GetHypoLength()));
    EXPECT_EQ(GSizeBase<int32_t>::GetHypoLength(46340, 0), 46340.0);
    EXPECT_EQ(GSizeBase<int16_t>(30000, 30000).GetHypoLength(), std::sqrt(1.8e9));
    EXPECT_EQ(GSizeBase<double>(1e200, 1e200).GetHypoLength(), cInf);
    // Integer division and products of the element type.
    GSizeBase<int32_t> s(7, -7);
    s /= 2;
    EXPECT_EQ(s, GSizeBase<int32_t>(3, -3));
    GPointBase<int16_t> p(32767, 0);
    p.Translate(1, 0);  // wraps in the element type
    EXPECT_EQ(p.GetX(), -32768);
    GPointBase<int32_t> q(3, 4);
    q.Transform(GMatrixBase<int32_t>(2, 0, 0, 2, 1, 1));
    EXPECT_EQ(q, GPointBase<int32_t>(7, 9));
}

TEST(PointsAndSizes, TransformInfinitePoint)
{
    using Point = GPointBase<double>;
    using Matrix = GMatrixBase<double>;
    // An infinity times 0 is 0.
    Point p(cInf, 0);
    p.TransformInfinitePoint(Matrix(Matrix::cScaling, 0, 1));
    EXPECT_EQ(p.GetX(), 0);
    // +inf plus -inf has no value: the coordinate keeps its old value.
    Point q(cInf, 0);
    q.TransformInfinitePoint(Matrix(Matrix::cTranslation, -cInf, 0));
    EXPECT_EQ(q.GetX(), cInf);
    EXPECT_EQ(q.GetY(), 0);
    // Signs follow the factor, and finite values times an infinite element.
    Point r(-cInf, 2);
    r.TransformInfinitePoint(Matrix(-3, 0, cInf, 1, 0, 5));
    EXPECT_EQ(r.GetX(), cInf);  // (-inf)(-3) + 2 inf
    EXPECT_EQ(r.GetY(), 7);
    Point s(-2, 0);
    s.TransformInfinitePoint(Matrix(cInf, -cInf, 0, 1, 0, 0));
    EXPECT_EQ(s.GetX(), -cInf);
    EXPECT_EQ(s.GetY(), cInf);
    // Finite points map as usual.
    Point t(3, 5);
    t.TransformInfinitePoint(Matrix(2, 1, -1, 3, 7, -4));
    EXPECT_EQ(t, Point(8, 14));

    // Integers: the lowest and highest values stand for the infinities.
    using IPoint = GPointBase<int32_t>;
    const int32_t hi = std::numeric_limits<int32_t>::max();
    const int32_t lo = std::numeric_limits<int32_t>::lowest();
    IPoint u(hi, 10);
    u.TransformInfinitePoint(GMatrixBase<int32_t>(-1, 0, 0, 1, 5, lo));
    EXPECT_EQ(u, IPoint(lo, lo));
    IPoint v(hi, 10);
    v.TransformInfinitePoint(GMatrixBase<int32_t>(1, 0, 0, 1, lo, 0));
    EXPECT_EQ(v, IPoint(hi, 10));
    IPoint w(hi, 10);
    w.TransformInfinitePoint(GMatrixBase<int32_t>(0, 0, 0, 1, 4, 0));
    EXPECT_EQ(w, IPoint(4, 10));
    GPointBase<int16_t> x(-32768, 3);
    x.TransformInfinitePoint(GMatrixBase<int16_t>(2, 0, 0, 2, 0, 0));
    EXPECT_EQ(x, GPointBase<int16_t>(-32768, 6));
}

}  // namespace
