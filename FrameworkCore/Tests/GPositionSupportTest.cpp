#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GPositionSupport.h"
#include "GTable.h"

namespace {

using PS = GPositionSupport;
using Rect = GRectBase<double>;
using Point = GPointBase<double>;
using Size = GSizeBase<double>;
using Matrix = GMatrixBase<double>;

::testing::AssertionResult Near(const Point& p, double x, double y, double tolerance = 1e-12)
{
    if (std::fabs(p.GetX() - x) <= tolerance && std::fabs(p.GetY() - y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.GetX() << ", " << p.GetY() << ") instead of (" << x << ", " << y
                                         << ")";
}

Point Apply(const Matrix& m, double x, double y)
{
    Point p(x, y);
    p.Transform(m);
    return p;
}

TEST(PositionSupport, RotateCornerTable)
{
    const int32_t rows[][10] = {
        // angle, then positions 0 to 8
        {0, 0, 1, 2, 3, 4, 5, 6, 7, 8},     {90, 0, 3, 1, 4, 2, 8, 5, 6, 7},    {-270, 0, 3, 1, 4, 2, 8, 5, 6, 7},
        {180, 0, 4, 3, 2, 1, 7, 8, 5, 6},   {-180, 0, 4, 3, 2, 1, 7, 8, 5, 6},  {270, 0, 2, 4, 1, 3, 6, 7, 8, 5},
        {-90, 0, 2, 4, 1, 3, 6, 7, 8, 5},   {360, 0, 1, 2, 3, 4, 5, 6, 7, 8},   {450, 0, 3, 1, 4, 2, 8, 5, 6, 7},
        {-450, 0, 2, 4, 1, 3, 6, 7, 8, 5},  {720, 0, 1, 2, 3, 4, 5, 6, 7, 8},
    };
    for (const auto& row : rows)
        for (int32_t position = 0; position <= 8; ++position)
            EXPECT_EQ(PS::RotateCorner(row[0], position), row[position + 1]) << row[0] << " " << position;

    EXPECT_EQ(PS::RotateCorner(45, 1), -1);
    EXPECT_EQ(PS::RotateCorner(0, 12), 12);
    EXPECT_EQ(PS::RotateCorner(0, -3), -3);
    EXPECT_EQ(PS::RotateCorner(90, 12), -1);
    EXPECT_EQ(PS::RotateCorner(90, -1), -1);
    EXPECT_EQ(PS::RotateCorner(360, 9), -1);

    // Four quarter turns, or a turn and its opposite, bring every anchor back.
    for (int32_t position = 0; position <= 8; ++position) {
        int32_t p = position;
        for (int i = 0; i < 4; ++i)
            p = PS::RotateCorner(90, p);
        EXPECT_EQ(p, position);
        EXPECT_EQ(PS::RotateCorner(-90, PS::RotateCorner(90, position)), position);
        EXPECT_EQ(PS::RotateCorner(180, PS::RotateCorner(180, position)), position);
    }
}

TEST(PositionSupport, Alignments)
{
    const int32_t horizontal[] = {2, 1, 1, 3, 3, 1, 2, 3, 2};
    const int32_t vertical[] = {2, 5, 4, 5, 4, 2, 4, 2, 5};
    for (int32_t position = 0; position <= 8; ++position) {
        EXPECT_EQ(PS::GetHorizontalAlignment(position), horizontal[position]) << position;
        EXPECT_EQ(PS::GetVerticalAlignment(position), vertical[position]) << position;
        EXPECT_EQ(PS::GetCornerFromHorAndVertAlignment(horizontal[position], vertical[position]), position);
    }
    EXPECT_EQ(PS::GetHorizontalAlignment(-1), 2);
    EXPECT_EQ(PS::GetVerticalAlignment(9), 2);
    EXPECT_EQ(PS::GetCornerFromHorAndVertAlignment(2, 2), 0);
    EXPECT_EQ(PS::GetCornerFromHorAndVertAlignment(4, 1), 0);
    EXPECT_EQ(PS::GetCornerFromHorAndVertAlignment(1, 3), 0);
    EXPECT_EQ(PS::GetCornerFromHorAndVertAlignment(0, 0), 0);
}

TEST(PositionSupport, GetCorner)
{
    const Rect r(0, 0, 10, 20);
    const double expected[][2] = {{5, 10}, {0, 0}, {0, 20}, {10, 0}, {10, 20}, {0, 10}, {5, 20}, {10, 10}, {5, 0}};
    for (int32_t position = 0; position <= 8; ++position)
        EXPECT_TRUE(Near(PS::GetCorner(r, position, 0), expected[position][0], expected[position][1])) << position;
    EXPECT_TRUE(Near(PS::GetCorner(r, 6, 0), 5, 20));
    EXPECT_TRUE(Near(PS::GetCorner(r, 6, 180), 5, 0));
    EXPECT_TRUE(Near(PS::GetCorner(r, 1, 90), 10, 0));
    EXPECT_TRUE(Near(PS::GetCorner(r, 1, 45), 0, 0));
    EXPECT_TRUE(Near(PS::GetCorner(Rect(2, 2, 4, 4), 9, 0), 0, 0));
}

struct DockCase {
    double second[4];
    int32_t keepCentre;
    int32_t notKeepingCentre;
};

TEST(PositionSupport, DockingCorner)
{
    const Rect first(0, 0, 100, 100);
    const DockCase cases[] = {
        {{10, 10, 20, 20}, 1, 1},
        {{50, 50, 150, 150}, 1, 1},
        {{-50, -50, 50, 50}, 4, 4},
        {{-50, 10, 50, 20}, 3, 3},
        {{-10, -10, 110, 110}, 0, 8},       // centred both ways; B = T, so the minimum side
        {{-10, -30, 110, 110}, 0, 6},       // centred both ways; B > T, so the maximum side
        {{-10, 0, 110, 100}, 8, 8},         // same y edges: B, C and T all 0, minimum side first
        {{-10, -20, 110, 100}, 6, 6},       // T is the least
        {{-5, 10, 120, 20}, 1, 1},          // in y docked at the minimum side, in x L is the least
        {{-20, -10, 105, 110}, 7, 7},       // R least; y centred
        {{-0.0008, 10, 100.0006, 20}, 1, 1}, // L within 0.001 of the least (C) comes first
        {{-1, 10, 101.0005, 20}, 8, 8},      // C the least by more than 0.001: the middle
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const DockCase& c = cases[i];
        const Rect second(c.second[0], c.second[1], c.second[2], c.second[3]);
        EXPECT_EQ(PS::GetDockingCorner(first, second, true), c.keepCentre) << i;
        EXPECT_EQ(PS::GetDockingCorner(first, second, false), c.notKeepingCentre) << i;
    }
}

TEST(PositionSupport, Portrait)
{
    EXPECT_TRUE(PS::IsPortrait(Size(8.5, 11)));
    EXPECT_TRUE(PS::IsPortrait(Size(5, 5)));
    EXPECT_FALSE(PS::IsPortrait(Size(11, 8.5)));
    EXPECT_EQ(PS::EnsurePortrait(Size(11, 8.5)), Size(8.5, 11));
    EXPECT_EQ(PS::EnsurePortrait(Size(8.5, 11)), Size(8.5, 11));

    EXPECT_FALSE(PS::IsPortrait(Rect(10, 10, 30, 20)));
    EXPECT_TRUE(PS::IsPortrait(Rect(10, 10, 20, 30)));
    EXPECT_TRUE(PS::IsPortrait(Rect(0, 0, 5, 5)));
    const Rect turned = PS::EnsurePortrait(Rect(10, 10, 30, 20));
    EXPECT_EQ(turned, Rect(10, 10, 20, 30));
    EXPECT_EQ(PS::EnsurePortrait(Rect(10, 10, 20, 30)), Rect(10, 10, 20, 30));
    // An infinite edge makes width and height both infinite: portrait.
    Rect infinite(0, 0, std::numeric_limits<double>::infinity(), 5);
    EXPECT_TRUE(PS::IsPortrait(infinite));
    EXPECT_EQ(PS::EnsurePortrait(infinite).GetMaxX(), infinite.GetMaxX());
}

TEST(PositionSupport, RotatePointAndArea)
{
    const Rect r(0, 0, 10, 20);
    EXPECT_TRUE(Near(PS::RotatePoint(Point(1, 0), r, 90), 10, 1, 1e-15));
    EXPECT_TRUE(Near(PS::RotatePoint(Point(1, 2), r, 0), 1, 2));
    EXPECT_TRUE(Near(PS::RotatePoint(Point(1, 2), r, 180), 10 - 1, 20 - 2, 1e-14));
    EXPECT_TRUE(Near(PS::RotatePoint(Point(1, 2), r, 270), 0 + 2, 20 - 1, 1e-14));

    const Rect area = PS::RotateArea(Rect(1, 0, 2, 1), r, 90);
    EXPECT_NEAR(area.GetMinX(), 9, 1e-14);
    EXPECT_NEAR(area.GetMinY(), 1, 1e-14);
    EXPECT_NEAR(area.GetMaxX(), 10, 1e-14);
    EXPECT_NEAR(area.GetMaxY(), 2, 1e-14);
    // A first corner at the origin goes through Add's rule for the origin.
    const Rect atOrigin = PS::RotateArea(Rect(0, 0, 5, 5), r, 0);
    EXPECT_EQ(atOrigin.GetMinX(), -1.5999999999999998e-08);
    EXPECT_EQ(atOrigin.GetMaxX(), 5);
}

TEST(PositionSupport, MatrixForPositioning)
{
    const Rect rect(0, 0, 10, 20);
    const Rect target(100, 100, 200, 200);
    // No turn: rect's minimum corner onto target's maximum corner plus (3, 4).
    const Matrix plain = PS::GetMatrixForPositioning(rect, 1, 0, 3, 4, target, 4, 0);
    EXPECT_TRUE(Near(Apply(plain, 0, 0), 203, 204));
    EXPECT_TRUE(Near(Apply(plain, 10, 20), 213, 224));

    // A quarter turn: the anchors turn with it (rect's anchor 1 is then its
    // anchor 3, the target's 4 its 2) and so does the offset.
    const Matrix turned = PS::GetMatrixForPositioning(rect, 1, 0, 3, 4, target, 4, 90);
    EXPECT_TRUE(Near(Apply(turned, 0, 0), 100 - 4, 200 + 3, 1e-12));
    EXPECT_TRUE(Near(Apply(turned, 10, 0), 100 - 4, 200 + 3 + 10, 1e-12));
    EXPECT_TRUE(Near(Apply(turned, 0, 20), 100 - 4 - 20, 200 + 3, 1e-12));

    // An extra angle turns the rectangle about where its anchor lands.
    const Matrix tilted = PS::GetMatrixForPositioning(rect, 0, 30, 0, 0, target, 0, 0);
    Rect moved = rect;
    moved.Transform(tilted);
    EXPECT_TRUE(Near(PS::GetCorner(moved, 0, 0), 150, 150, 1e-12));
    const Matrix rotation(Matrix::cRotation, 30);
    EXPECT_NEAR(tilted.GetA(), rotation.GetA(), 1e-15);
    EXPECT_NEAR(tilted.GetB(), rotation.GetB(), 1e-15);
}

TEST(PositionSupport, TranslateAndCompensate)
{
    const Matrix doubled = PS::TranslateAndCompensate(Matrix(Matrix::cScaling, 2), 5, 5, 0);
    EXPECT_TRUE(Near(Apply(doubled, 5, 5), 5, 5));
    EXPECT_TRUE(Near(Apply(doubled, 6, 5), 7, 5));

    // Scaling (2, 3) seen in a frame turned by 90 degrees scales x by 3 and y
    // by 2, about (4, 5).
    const Matrix turned = PS::TranslateAndCompensate(Matrix(Matrix::cScaling, 2.0, 3.0), 4, 5, 90);
    EXPECT_TRUE(Near(Apply(turned, 4, 5), 4, 5, 1e-14));
    EXPECT_TRUE(Near(Apply(turned, 5, 5), 7, 5, 1e-14));
    EXPECT_TRUE(Near(Apply(turned, 4, 6), 4, 7, 1e-14));
}

TEST(PositionSupport, AdjustMatrixToKeepCornerFixed)
{
    const Rect rect(10, 10, 20, 20);
    const Matrix m = PS::AdjustMatrixToKeepCornerFixed(Matrix(Matrix::cScaling, 2), rect, PS::cMaxXMaxY);
    EXPECT_TRUE(Near(Apply(m, 20, 20), 20, 20));
    EXPECT_TRUE(Near(Apply(m, 10, 10), 0, 0));
    const Matrix centred = PS::AdjustMatrixToKeepCornerFixed(Matrix(Matrix::cRotation, 90), rect, PS::cCenter);
    EXPECT_TRUE(Near(Apply(centred, 15, 15), 15, 15, 1e-12));
    EXPECT_TRUE(Near(Apply(centred, 20, 15), 15, 20, 1e-12));
}

TEST(PositionSupport, ClosestCorners)
{
    GTable<PS::Position> all;
    PS::Position a = PS::cCenter;
    PS::Position b = PS::cCenter;
    double dx = -1;
    double dy = -1;
    // Touching squares: the first of the equally close pairs in the default
    // order 0, 2, 4, 1, 3, 5, 6, 7, 8.
    PS::GetClosestCorners(Rect(0, 0, 10, 10), all, Rect(10, 0, 20, 10), all, a, b, dx, dy);
    EXPECT_EQ(a, PS::cMaxXMaxY);
    EXPECT_EQ(b, PS::cMinXMaxY);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    GTable<PS::Position> firsts;
    firsts.Append(PS::cMinXMinY);
    firsts.Append(PS::cMaxXMinY);
    GTable<PS::Position> seconds;
    seconds.Append(PS::cMaxXMaxY);
    seconds.Append(PS::cMinXMaxY);
    PS::GetClosestCorners(Rect(0, 0, 10, 10), firsts, Rect(20, 20, 30, 30), seconds, a, b, dx, dy);
    EXPECT_EQ(a, PS::cMaxXMinY);
    EXPECT_EQ(b, PS::cMinXMaxY);
    EXPECT_EQ(dx, -10);
    EXPECT_EQ(dy, -30);
    EXPECT_EQ(firsts.GetCount(), 2);  // the caller's tables are not changed

    // Far apart below the origin: the closest pair is still found and (dx, dy)
    // moves the second anchor onto the first.
    PS::GetClosestCorners(Rect(0, 0, 1, 1), all, Rect(-100, -100, -99, -99), all, a, b, dx, dy);
    EXPECT_EQ(a, PS::cMinXMinY);
    EXPECT_EQ(b, PS::cMaxXMaxY);
    EXPECT_EQ(dx, 99);
    EXPECT_EQ(dy, 99);
}

}  // namespace
