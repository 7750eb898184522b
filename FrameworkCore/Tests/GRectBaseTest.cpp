/*
 * Typed tests pin down GRectBase for int16_t, int32_t and double: construction and setters, moving
 * and enlarging, midpoints, infinite edges, union with rectangles and points, intersection,
 * containment and overlap under default, strict and tolerant comparators, tolerant equality and
 * emptiness, and transformation by a matrix. Each rectangle is given as min x, min y, max x, max
 * y. SameEdges compares those four edges exactly and prints both sets on failure. Across the cases
 * the all-zero rectangle acts as the null rectangle: union skips it, and intersecting with it
 * gives it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "GComparator.h"
#include "GLocalPrecisionSetter.h"
#include "GMatrixBase.h"
#include "GRectBase.h"
#include "GToleranceComparator.h"

namespace {

// Infinite edge value for double; integer types use their largest and lowest values instead.
const double cInf = std::numeric_limits<double>::infinity();
// Half-size of the box a double rectangle becomes when the origin is added to a null rectangle, as
// both UnionWithPoints and the collapsed transform expect.
const double cTiny = 1.5999999999999998e-08;

// Exact comparison of all four edges, whatever the element type.
template <class T>
::testing::AssertionResult SameEdges(const GRectBase<T>& r, T minX, T minY, T maxX, T maxY)
{
    // Plain == on purpose: for double this applies no tolerance, unlike the rectangle's own
    // operator==.
    if (r.GetMinX() == minX && r.GetMinY() == minY && r.GetMaxX() == maxX && r.GetMaxY() == maxY)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.GetMinX() << ", " << r.GetMinY() << ", " << r.GetMaxX() << ", "
                                         << r.GetMaxY() << ") instead of (" << minX << ", " << minY << ", " << maxX
                                         << ", " << maxY << ")";
}

// Empty fixture; every TYPED_TEST below runs once per type in ElementTypes, so every literal edge
// must fit in int16_t.
template <class T>
class Rectangles : public ::testing::Test {};
using ElementTypes = ::testing::Types<int16_t, int32_t, double>;
TYPED_TEST_SUITE(Rectangles, ElementTypes);

TYPED_TEST(Rectangles, Construction)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    using Point = GPointBase<T>;
    EXPECT_TRUE(Rect().IsNull());
    // Two corner points are sorted into edges in either order: (3, 4) and (1, 2) give min (1, 2)
    // and max (3, 4).
    EXPECT_TRUE(SameEdges<T>(Rect(Point(3, 4), Point(1, 2)), 1, 2, 3, 4));
    EXPECT_TRUE(SameEdges<T>(Rect(Point(1, 4), Point(3, 2)), 1, 2, 3, 4));
    // Point plus size adds the size to the point: max x 1 + -3 = -2, max y 2 + 5 = 7, leaving min
    // x above max x.
    EXPECT_TRUE(SameEdges<T>(Rect(Point(1, 2), GSizeBase<T>(-3, 5)), 1, 2, -2, 7));  // not reordered
    // The four-edge constructor keeps the edges as given, even with min x 4 above max x 2.
    EXPECT_TRUE(SameEdges<T>(Rect(4, 3, 2, 1), 4, 3, 2, 1));

    Rect r;
    // A single point gives a degenerate rectangle whose min and max are both that point.
    r.Set(Point(5, 6));
    EXPECT_TRUE(SameEdges<T>(r, 5, 6, 5, 6));
    r.Set(-1, 2);
    EXPECT_TRUE(SameEdges<T>(r, -1, 2, -1, 2));
    r.Set(Point(1, 1), GSizeBase<T>(2, 3));
    EXPECT_TRUE(SameEdges<T>(r, 1, 1, 3, 4));
    r.Set(1, 2, 3, 4);
    r.SetMinX(0);
    r.SetMinY(-1);
    r.SetMaxX(9);
    r.SetMaxY(8);
    EXPECT_TRUE(SameEdges<T>(r, 0, -1, 9, 8));
    // Width 9 - 0 = 9 and height 8 - (-1) = 9, taken from the edges set one by one above.
    EXPECT_EQ(r.GetWidth(), T(9));
    EXPECT_EQ(r.GetHeight(), T(9));
    r.Clear();
    EXPECT_TRUE(r.IsNull());
    EXPECT_TRUE(r.IsEmpty());
}

TYPED_TEST(Rectangles, MovingAndGrowing)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    Rect r(0, 0, 10, 10);
    // Translate returns the rectangle itself, so calls chain; the Enlarge checks below rely on
    // this to inspect temporaries.
    EXPECT_EQ(&r.Translate(2, -3), &r);
    EXPECT_TRUE(SameEdges<T>(r, 2, -3, 12, 7));
    // One amount moves every minimum down and every maximum up by 2.
    EXPECT_TRUE(SameEdges<T>(Rect(0, 0, 10, 10).Enlarge(2), -2, -2, 12, 12));
    // Shrinking x by 6 on each side gives min 0 + 6 = 6 and max 10 - 6 = 4.
    EXPECT_TRUE(SameEdges<T>(Rect(0, 0, 10, 10).Enlarge(-6, 1), 6, -1, 4, 11));  // not reordered
    // The size form uses the width for x and the height for y.
    EXPECT_TRUE(SameEdges<T>(Rect(0, 0, 10, 10).Enlarge(GSizeBase<T>(1, 2)), -1, -2, 11, 12));
}

TYPED_TEST(Rectangles, MiddlesAndInfiniteEdges)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    const bool real = std::is_same<T, double>::value;
    EXPECT_EQ(Rect(0, 0, 5, 5).GetMidX(), real ? T(2.5) : T(2));
    EXPECT_EQ(Rect(-5, -3, 0, 0).GetMidX(), real ? T(-2.5) : T(-2));  // integer division truncates
    EXPECT_EQ(Rect(-5, -3, 0, 0).GetMidY(), real ? T(-1.5) : T(-1));

    // Integer types have no infinity, so their extreme values mark infinite edges here.
    const T hi = real ? T(cInf) : std::numeric_limits<T>::max();
    const T lo = real ? T(-cInf) : std::numeric_limits<T>::lowest();
    Rect r;
    r.SetInfinite();
    EXPECT_TRUE(SameEdges<T>(r, lo, lo, hi, hi));
    EXPECT_TRUE(r.IsInfinite());
    // An infinite rectangle reports hi as its extent rather than hi - lo, which cannot be held in
    // an integer type.
    EXPECT_EQ(r.GetWidth(), hi);
    EXPECT_EQ(r.GetHeight(), hi);
    // One infinite edge makes every extent infinite.
    const Rect oneEdge(0, 0, 5, hi);
    EXPECT_TRUE(oneEdge.IsInfinite());
    EXPECT_EQ(oneEdge.GetWidth(), hi);
    EXPECT_TRUE(Rect(lo, 0, 5, 5).IsInfinite());
    EXPECT_TRUE(Rect(0, lo, 5, 5).IsInfinite());
    EXPECT_TRUE(Rect(0, 0, hi, 5).IsInfinite());
    // Only a minimum at the lowest and a maximum at the highest value count.
    EXPECT_FALSE(Rect(hi, 0, lo, 5).IsInfinite());
    EXPECT_FALSE(Rect(0, 0, 5, 5).IsInfinite());
}

// Edges in min x, min y, max x, max y order, held as double and converted to T per case; all
// values fit int16_t.
struct RectCase {
    double a[4];
    double b[4];
    double expected[4];
};

// Unions, with null rectangles on either side.
TYPED_TEST(Rectangles, UnionOfRectangles)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    // Union cases; the {5, 5, 5, 5} case shows a degenerate point away from the origin is kept,
    // not skipped.
    const RectCase cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {{0, 0, 10, 10}, {5, -5, 20, 5}, {0, -5, 20, 10}},
        {{-5, -5, -1, -1}, {1, 1, 2, 2}, {-5, -5, 2, 2}},
        {{5, 5, 5, 5}, {1, 1, 2, 2}, {1, 1, 5, 5}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        // A rectangle touching the origin is not null.
        {{0, 0, 0, 7}, {3, 3, 4, 4}, {0, 0, 4, 7}},
    };
    for (const RectCase& c : cases) {
        Rect r(T(c.a[0]), T(c.a[1]), T(c.a[2]), T(c.a[3]));
        // Add grows r to the smallest box holding both rectangles.
        r.Add(Rect(T(c.b[0]), T(c.b[1]), T(c.b[2]), T(c.b[3])));
        EXPECT_TRUE(SameEdges<T>(r, T(c.expected[0]), T(c.expected[1]), T(c.expected[2]), T(c.expected[3])))
            << c.a[0] << " " << c.a[1] << " " << c.a[2] << " " << c.a[3] << " + " << c.b[0] << " " << c.b[1] << " "
            << c.b[2] << " " << c.b[3];
    }
}

TYPED_TEST(Rectangles, UnionWithPoints)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    // Adding points to a null rectangle: the first point sets all edges, later ones only push
    // edges outward.
    Rect r;
    r.Add(5, 5);
    EXPECT_TRUE(SameEdges<T>(r, 5, 5, 5, 5));
    r.Add(GPointBase<T>(3, 8));
    EXPECT_TRUE(SameEdges<T>(r, 3, 5, 5, 8));
    r.Add(0, 0);
    EXPECT_TRUE(SameEdges<T>(r, 0, 0, 5, 8));
    r.Add(7, -1);
    EXPECT_TRUE(SameEdges<T>(r, 0, -1, 7, 8));

    // The origin added to a null rectangle.
    Rect empty;
    // For double the origin turns the null rectangle into a ±cTiny box; integer types keep it
    // null.
    empty.Add(0, 0);
    if (std::is_same<T, double>::value) {
        EXPECT_TRUE(SameEdges<T>(empty, T(-cTiny), T(-cTiny), T(cTiny), T(cTiny)));
        EXPECT_FALSE(empty.IsNull());
        EXPECT_TRUE(empty.IsEmpty());  // tolerantly still the null rectangle
    } else {
        EXPECT_TRUE(empty.IsNull());
    }
}

TYPED_TEST(Rectangles, IntersectionWithEmptyAndDisjointRectangles)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    // Disjoint rectangles intersect to the all-zero rectangle, while touching at a corner leaves
    // the degenerate point (10, 10).
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {10, 10, 30, 30}, {10, 10, 10, 10}},
        {{0, 0, 10, 10}, {5, -5, 20, 5}, {5, 0, 10, 5}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {{0, 0, 10, 10}, {11, 0, 12, 10}, {0, 0, 0, 0}},   // apart in x only
        {{0, 0, 10, 10}, {0, 11, 10, 12}, {0, 0, 0, 0}},   // apart in y only
        {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}},      // null: the corner at the origin is null again
        {{5, 5, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-10, -10, -5, -5}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 0}, {-5, -5, 5, 5}, {0, 0, 0, 0}},
        {{-5, -5, 5, 5}, {-1, -2, 1, 2}, {-1, -2, 1, 2}},
    };
    for (const RectCase& c : cases) {
        Rect r(T(c.a[0]), T(c.a[1]), T(c.a[2]), T(c.a[3]));
        r.Intersect(Rect(T(c.b[0]), T(c.b[1]), T(c.b[2]), T(c.b[3])));
        EXPECT_TRUE(SameEdges<T>(r, T(c.expected[0]), T(c.expected[1]), T(c.expected[2]), T(c.expected[3])))
            << c.a[0] << " " << c.a[1] << " " << c.a[2] << " " << c.a[3] << " x " << c.b[0] << " " << c.b[1] << " "
            << c.b[2] << " " << c.b[3];
    }
}

// Edges of both rectangles plus the expected results of outer.Contains(inner) and of Intersects,
// which is checked in both directions.
struct TestCase {
    double outer[4];
    double inner[4];
    bool contains;
    bool intersects;
};

TYPED_TEST(Rectangles, ContainmentAndOverlap)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    const TestCase cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}, true, true},
        {{0, 0, 10, 10}, {1, 1, 9, 9}, true, true},
        {{0, 0, 10, 10}, {-1, 0, 5, 5}, false, true},
        {{0, 0, 10, 10}, {5, 5, 11, 6}, false, true},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, false, true},  // a shared corner
        {{0, 0, 10, 10}, {11, 11, 20, 20}, false, false},
        {{0, 0, 10, 10}, {5, 5, 5, 5}, true, true},
        // The null rectangle is the point at the origin to these tests.
        {{0, 0, 10, 10}, {0, 0, 0, 0}, true, true},
        {{1, 1, 10, 10}, {0, 0, 0, 0}, false, false},
        {{0, 0, 0, 0}, {1, 1, 2, 2}, false, false},
        {{0, 0, 0, 0}, {-1, -1, 2, 2}, false, true},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, true, true},
    };
    for (const TestCase& c : cases) {
        const Rect outer(T(c.outer[0]), T(c.outer[1]), T(c.outer[2]), T(c.outer[3]));
        const Rect inner(T(c.inner[0]), T(c.inner[1]), T(c.inner[2]), T(c.inner[3]));
        // The failure message shows only the inner min corner and the outer min x.
        EXPECT_EQ(outer.Contains(inner), c.contains) << c.inner[0] << " " << c.inner[1] << " in " << c.outer[0];
        EXPECT_EQ(outer.Intersects(inner), c.intersects) << c.inner[0] << " " << c.inner[1] << " in " << c.outer[0];
        EXPECT_EQ(inner.Intersects(outer), c.intersects);
        // The comparator forms with <= and >= are the same tests.
        const GComparator<T> le(GComparatorBase::cLessOrEqual);
        const GComparator<T> ge(GComparatorBase::cGreaterOrEqual);
        EXPECT_EQ(outer.Contains(inner, le, ge), c.contains);
        EXPECT_EQ(outer.Intersects(inner, le, ge), c.intersects);
    }

    const Rect r(0, 0, 10, 10);
    // Corners and points on edges count as inside; one unit outside on any side does not.
    const T points[][2] = {{0, 0}, {10, 10}, {10, 0}, {5, 11}, {-1, 5}, {11, 5}, {5, -1}};
    const bool inside[] = {true, true, true, false, false, false, false};
    for (int i = 0; i < 7; ++i) {
        const GPointBase<T> p(points[i][0], points[i][1]);
        // For a point, Intersects must agree with Contains.
        EXPECT_EQ(r.Contains(points[i][0], points[i][1]), inside[i]) << i;
        EXPECT_EQ(r.Intersects(points[i][0], points[i][1]), inside[i]) << i;
        EXPECT_EQ(r.Contains(p), inside[i]) << i;
        EXPECT_EQ(r.Intersects(p), inside[i]) << i;
    }
}

TYPED_TEST(Rectangles, StrictComparatorForms)
{
    using T = TypeParam;
    using Rect = GRectBase<T>;
    // Strict comparators exclude every edge, so points and rectangles touching r no longer count.
    const GComparator<T> lt(GComparatorBase::cLess);
    const GComparator<T> gt(GComparatorBase::cGreater);
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(5, 5, lt, gt));
    EXPECT_FALSE(r.Contains(10, 5, lt, gt));
    // x 0 lies on the min edge, which the strict test excludes.
    EXPECT_FALSE(r.Intersects(0, 5, lt, gt));
    EXPECT_TRUE(r.Contains(GPointBase<T>(1, 9), lt, gt));
    EXPECT_TRUE(r.Contains(Rect(1, 1, 9, 9), lt, gt));
    // Sharing min x 0 with r is enough to fail strict containment.
    EXPECT_FALSE(r.Contains(Rect(0, 1, 9, 9), lt, gt));
    EXPECT_FALSE(r.Contains(Rect(1, 1, 9, 10), lt, gt));
    EXPECT_FALSE(r.Intersects(Rect(10, 0, 20, 10), lt, gt));  // touching is not overlapping
    EXPECT_TRUE(r.Intersects(Rect(9, 9, 20, 20), lt, gt));
    // Min y 10 equals r's max y, so the rectangles only touch in y.
    EXPECT_FALSE(r.Intersects(Rect(-5, 10, 20, 20), lt, gt));
    // An operator outside 1 to 6 makes every test false.
    const GComparator<T> none(0);
    EXPECT_FALSE(r.Contains(5, 5, none, none));
}

TEST(Rectangles, TolerantComparatorForms)
{
    using Rect = GRectBase<double>;
    // Tolerance 0.1: the inclusive forms accept up to 0.1 beyond an edge, and the strict forms
    // reject up to 0.1 inside it.
    const GToleranceComparator le(GComparatorBase::cLessOrEqual, 0.1);
    const GToleranceComparator ge(GComparatorBase::cGreaterOrEqual, 0.1);
    const GToleranceComparator lt(GComparatorBase::cLess, 0.1);
    const GToleranceComparator gt(GComparatorBase::cGreater, 0.1);
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(10.05, 5, le, ge));
    EXPECT_TRUE(r.Contains(-0.05, -0.05, le, ge));
    EXPECT_FALSE(r.Contains(10.2, 5, le, ge));
    EXPECT_FALSE(r.Contains(9.95, 5, lt, gt));  // strict and tolerant: too close to the edge
    // 9.8 is 0.2 inside the edge, beyond the tolerance.
    EXPECT_TRUE(r.Contains(9.8, 5, lt, gt));
    EXPECT_TRUE(r.Contains(Rect(-0.05, 0, 10.05, 10), le, ge));
    EXPECT_FALSE(r.Contains(Rect(-0.15, 0, 10, 10), le, ge));
    // Starting 0.05 past r's max x still counts as touching within 0.1.
    EXPECT_TRUE(r.Intersects(Rect(10.05, 0, 20, 10), le, ge));
    EXPECT_FALSE(r.Intersects(Rect(10.15, 0, 20, 10), le, ge));
    EXPECT_FALSE(r.Intersects(Rect(9.95, 0, 20, 10), lt, gt));
    // An overlap of 0.15 exceeds the 0.1 tolerance, so the strict test passes.
    EXPECT_TRUE(r.Intersects(Rect(9.85, 0, 20, 10), lt, gt));
}

TEST(Rectangles, RealRectanglesCompareWithTheTolerance)
{
    using Rect = GRectBase<double>;
    const Rect r(0, 0, 10, 10);
    // Double rectangles compare with a tolerance: edges off by 1e-5 are equal, but 2e-5 on any one
    // edge is not.
    EXPECT_EQ(r, Rect(1e-5, -1e-5, 10 + 1e-5, 10));
    // Each edge is shifted alone, so every edge must take part in the comparison.
    for (int edge = 0; edge < 4; ++edge) {
        double e[4] = {0, 0, 10, 10};
        e[edge] += 2e-5;
        EXPECT_NE(r, Rect(e[0], e[1], e[2], e[3])) << edge;
    }
    // Edges crossed by 1e-5 are empty within tolerance, yet not null, since they are not all zero.
    EXPECT_TRUE(Rect(1e-5, 0, 0, -1e-5).IsEmpty());
    EXPECT_FALSE(Rect(1e-5, 0, 0, -1e-5).IsNull());
    // A width of 1e-4 is beyond the default tolerance.
    EXPECT_FALSE(Rect(0, 0, 1e-4, 0).IsEmpty());
    EXPECT_FALSE(GRectBase<int32_t>(0, 0, 1, 0).IsEmpty());
    {
        // Inside this block the looser precision of 1e-3 makes the 1e-4 wide rectangle empty.
        GLocalPrecisionSetter loose(1e-3);
        EXPECT_TRUE(Rect(0, 0, 1e-4, 0).IsEmpty());
    }
    // Integer rectangles compare exactly: 10 and 11 differ.
    EXPECT_NE(GRectBase<int32_t>(0, 0, 10, 10), GRectBase<int32_t>(0, 0, 10, 11));
}

TEST(Rectangles, TransformIsTheBoundingBoxOfTheCorners)
{
    using Rect = GRectBase<double>;
    using Matrix = GMatrixBase<double>;
    Rect r(0, 0, 10, 20);
    // The result is the bounding box of the four rotated corners.
    r.Transform(Matrix(Matrix::cRotation, 90));
    // cos 90 degrees is 6.123233995736766e-17, not 0.
    EXPECT_DOUBLE_EQ(r.GetMinX(), -20);
    EXPECT_EQ(r.GetMinY(), 0);
    // The largest x is 10 times that cosine, from corner (10, 0), and the smallest y stays exactly
    // 0.
    EXPECT_NEAR(r.GetMaxX(), 6.123233995736766e-16, 1e-30);
    EXPECT_DOUBLE_EQ(r.GetMaxY(), 10);
    // Tolerant equality absorbs the rounding above.
    EXPECT_EQ(r, Rect(-20, 0, 0, 10));

    Rect scaled(1, 2, 3, 4);
    // Here x becomes -2x + 1 and y becomes 3y + 1: x edges 1 and 3 give -1 and -5, reordered into
    // min -5, and y edges 2 and 4 give 7 and 13.
    scaled.Transform(Matrix(-2, 0, 0, 3, 1, 1));
    EXPECT_TRUE(SameEdges(scaled, -5.0, 7.0, -1.0, 13.0));

    // A corner mapped onto the origin is kept in the box although adding it
    // to a rectangle that is still null would lose it.
    // (A turn by 45 degrees scaled by sqrt 2, moved so that (1, 1) goes to
    // (0, 0); the other corners go to (0, 2), (1, 1) and (-1, 1).)
    Rect square(1, 1, 2, 2);
    square.Transform(Matrix(1, 1, -1, 1, 0, -2));
    EXPECT_TRUE(SameEdges(square, -1.0, 0.0, 1.0, 2.0));

    // Everything onto the origin: as adding the origin to a null rectangle.
    Rect collapsed(1, 1, 2, 2);
    collapsed.Transform(Matrix(0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(SameEdges(collapsed, -cTiny, -cTiny, cTiny, cTiny));
    GRectBase<int32_t> collapsedLong(1, 1, 2, 2);
    collapsedLong.Transform(GMatrixBase<int32_t>(0, 0, 0, 0, 0, 0));
    // Like adding the origin to a null integer rectangle, the collapsed integer box stays null.
    EXPECT_TRUE(collapsedLong.IsNull());

    GRectBase<int32_t> longRect(0, 0, 10, 20);
    // x becomes 5 - y and y becomes x + 5: y from 0 to 20 gives x from -15 to 5, and x from 0 to
    // 10 gives y from 5 to 15.
    longRect.Transform(GMatrixBase<int32_t>(0, 1, -1, 0, 5, 5));
    EXPECT_TRUE(SameEdges(longRect, -15, 5, 5, 15));
}

TEST(Rectangles, TransformOfInfiniteRectangles)
{
    using Rect = GRectBase<double>;
    using Matrix = GMatrixBase<double>;
    Rect r;
    r.SetInfinite();
    // Translating infinite edges leaves them infinite.
    r.Transform(Matrix(Matrix::cTranslation, 5, 5));
    EXPECT_TRUE(SameEdges(r, -cInf, -cInf, cInf, cInf));
    // A y scale of 0 gives y edges of exactly 0, although they were infinite, while x stays
    // infinite.
    r.Transform(Matrix(Matrix::cScaling, 2, 0));
    EXPECT_TRUE(SameEdges(r, -cInf, 0.0, cInf, 0.0));

    Rect half(0, 0, cInf, 10);
    // The x scale of -1 flips 0 to infinity into minus infinity to 0, and y is doubled.
    half.Transform(Matrix(Matrix::cScaling, -1, 2));
    EXPECT_TRUE(SameEdges(half, -cInf, 0.0, 0.0, 20.0));

    // The x edges sit at the int16_t limits and come back unchanged, while y moves by 3.
    GRectBase<int16_t> wide(-32768, 0, 32767, 10);
    wide.Transform(GMatrixBase<int16_t>(1, 0, 0, 1, 0, 3));
    EXPECT_TRUE(SameEdges<int16_t>(wide, -32768, 3, 32767, 13));
}

}  // namespace
