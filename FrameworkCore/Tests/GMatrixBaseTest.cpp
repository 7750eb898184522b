/*
 * Checks the six-element affine matrix type. It covers construction by elements or by a type code,
 * the setters, concatenation in both directions, inversion including singular input, and equality
 * within a tolerance. Elements is the shared check: it reads a, b, c, d, tx and ty through the
 * getters and compares them exactly unless a tolerance is given. The product and inverse tests are
 * table driven, so a new row gets every check at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GLocalPrecisionSetter.h"
#include "GMatrixBase.h"
#include "GPointBase.h"

namespace {

using Matrix = GMatrixBase<double>;

::testing::AssertionResult Elements(const Matrix& m, double a, double b, double c, double d, double tx, double ty,
                                    double tolerance = 0)
{
    const double got[] = {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetTX(), m.GetTY()};
    const double want[] = {a, b, c, d, tx, ty};
    // The comparison is written as !(diff <= tolerance) so that a NaN element fails instead of
    // passing.
    for (int i = 0; i < 6; ++i)
        if (!(std::fabs(got[i] - want[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << got[i] << ", expected " << want[i] << " (" << got[0] << " "
                   << got[1] << " " << got[2] << " " << got[3] << " " << got[4] << " " << got[5] << ")";
    return ::testing::AssertionSuccess();
}

TEST(Matrix, Construction)
{
    EXPECT_TRUE(Elements(Matrix(), 1, 0, 0, 1, 0, 0));
    EXPECT_TRUE(Elements(Matrix(1, 2, 3, 4, 5, 6), 1, 2, 3, 4, 5, 6));
    // In the type-code form, 1 puts the values into tx and ty and 2 puts them into a and d, with a
    // single value filling both; codes outside 1 to 3 leave the identity.
    EXPECT_TRUE(Elements(Matrix(1, 3.0, -4.0), 1, 0, 0, 1, 3, -4));
    EXPECT_TRUE(Elements(Matrix(2, 3.0, -4.0), 3, 0, 0, -4, 0, 0));
    EXPECT_TRUE(Elements(Matrix(3, 3.0, -4.0), 1, 0, 0, 1, 0, 0));  // no two-value rotation
    EXPECT_TRUE(Elements(Matrix(0, 3.0, -4.0), 1, 0, 0, 1, 0, 0));
    EXPECT_TRUE(Elements(Matrix(1, 2.5), 1, 0, 0, 1, 2.5, 2.5));
    EXPECT_TRUE(Elements(Matrix(2, 2.5), 2.5, 0, 0, 2.5, 0, 0));
    EXPECT_TRUE(Elements(Matrix(4, 2.5), 1, 0, 0, 1, 0, 0));
    // Rotations: a = d = cos, b = sin, c = -sin of v * 0.017453292519943295.
    EXPECT_TRUE(Elements(Matrix(3, 30.0), 0.8660254037844387, 0.49999999999999994, -0.49999999999999994,
                         0.8660254037844387, 0, 0));
    EXPECT_TRUE(Elements(Matrix(3, -90.0), 6.123233995736766e-17, -1, 1, 6.123233995736766e-17, 0, 0));

    Matrix m;
    m.Set(1, 2, 3, 4, 5, 6);
    m.SetA(-1);
    m.SetB(-2);
    m.SetC(-3);
    m.SetD(-4);
    m.SetTX(-5);
    m.SetTY(-6);
    EXPECT_TRUE(Elements(m, -1, -2, -3, -4, -5, -6));
    // Setting by type code rebuilds the whole matrix: the -2, -3, -5 and -6 left by the setters
    // become 0, not just a and d.
    m.Set(Matrix::cScaling, 2.0, 3.0);
    EXPECT_TRUE(Elements(m, 2, 0, 0, 3, 0, 0));
    m.Set(Matrix::cTranslation, 7.0);
    EXPECT_TRUE(Elements(m, 1, 0, 0, 1, 7, 7));
    m.Set(Matrix(9, 8, 7, 6, 5, 4));
    EXPECT_TRUE(Elements(m, 9, 8, 7, 6, 5, 4));
}

struct ProductCase {
    double first[6];
    double second[6];
    double firstThenSecond[6];
};

TEST(Matrix, Products)
{
    // Expected products computed with exact fractions.
    const ProductCase cases[] = {
        {{2, 1, -1, 3, 5, -4}, {0.5, -2, 1.5, 1, -3, 7}, {2.5, -3, 4, 5, -6.5, -7}},
        {{0.5, -2, 1.5, 1, -3, 7}, {2, 1, -1, 3, 5, -4}, {3, -5.5, 2, 4.5, -8, 14}},
        {{1, 0, 0, 1, 0, 0}, {2, 1, -1, 3, 5, -4}, {2, 1, -1, 3, 5, -4}},
        {{1, 0, 0, 1, 10, 20}, {2, 0, 0, 3, 0, 0}, {2, 0, 0, 3, 20, 60}},
        {{2, 0, 0, 3, 0, 0}, {1, 0, 0, 1, 10, 20}, {2, 0, 0, 3, 10, 20}},
    };
    for (const ProductCase& c : cases) {
        // For the first row, the product's tx is 5 * 0.5 + (-4) * 1.5 + (-3) = -6.5, which is the
        // first translation mapped by the second's linear part, plus the second's translation.
        const Matrix first(c.first[0], c.first[1], c.first[2], c.first[3], c.first[4], c.first[5]);
        const Matrix second(c.second[0], c.second[1], c.second[2], c.second[3], c.second[4], c.second[5]);
        const double* e = c.firstThenSecond;
        Matrix post = first;
        // PostConcat on first and PreConcat on second must both yield first-then-second; the last
        // two rows, a translation and a scaling in either order, give (20, 60) against (10, 20)
        // and so catch a swapped order.
        post.PostConcat(second);
        EXPECT_TRUE(Elements(post, e[0], e[1], e[2], e[3], e[4], e[5]));
        Matrix pre = second;
        pre.PreConcat(first);
        EXPECT_TRUE(Elements(pre, e[0], e[1], e[2], e[3], e[4], e[5]));

        // The product maps a point as the two maps one after the other.
        GPointBase<double> once(3, -1);
        // The chained calls map (3, -1) by first to (12, -4) and then by second to (-3, -21),
        // which the product must reach in one step.
        once.Transform(first).Transform(second);
        GPointBase<double> both(3, -1);
        both.Transform(post);
        EXPECT_EQ(once, both);
    }
}

TEST(Matrix, RotationsCompose)
{
    Matrix m(Matrix::cRotation, 30);
    m.PostConcat(Matrix(Matrix::cRotation, 60));
    // operator== allows the tolerance tested in EqualityUsesTheTolerance; the element check needs
    // 1e-15 because cos 90 degrees leaves a residue near 6e-17.
    EXPECT_EQ(m, Matrix(Matrix::cRotation, 90));
    EXPECT_TRUE(Elements(m, 0, 1, -1, 0, 0, 0, 1e-15));
    GPointBase<double> p(1, 0);
    p.Transform(m);
    EXPECT_EQ(p, GPointBase<double>(0, 1));
}

struct InverseCase {
    double m[6];
    bool canInvert;
    double inverse[6];
};

TEST(Matrix, Inverse)
{
    const InverseCase cases[] = {
        {{2, 1, -1, 3, 5, -4}, true, {3.0 / 7, -1.0 / 7, 1.0 / 7, 2.0 / 7, -11.0 / 7, 13.0 / 7}},
        {{4, 0, 0, -0.5, 8, 3}, true, {0.25, 0, 0, -2, -2, 6}},  // diagonal: element by element
        {{1, 0, 0, 1, 0, 0}, true, {1, 0, 0, 1, 0, 0}},
        {{0, 1, -1, 0, 3, 4}, true, {0, -1, 1, 0, -4, 3}},
        // Singular matrices become the identity.
        {{0, 0, 0, 0, 5, 6}, false, {1, 0, 0, 1, 0, 0}},
        {{1, 2, 2, 4, 5, 6}, false, {1, 0, 0, 1, 0, 0}},
        {{0, 0, 0, 3, 5, 6}, false, {1, 0, 0, 1, 0, 0}},
        {{1e-31, 0, 1, 1, 0, 0}, false, {1, 0, 0, 1, 0, 0}},  // shear with a determinant below 1e-30
    };
    // For the first row the determinant is 2 * 3 - 1 * (-1) = 7, so a' = 3/7 and tx' = -(5 * 3/7 +
    // (-4) * 1/7) = -11/7.
    for (const InverseCase& c : cases) {
        const Matrix m(c.m[0], c.m[1], c.m[2], c.m[3], c.m[4], c.m[5]);
        EXPECT_EQ(m.CanInvert(), c.canInvert) << c.m[0] << " " << c.m[1] << " " << c.m[2] << " " << c.m[3];
        const double* e = c.inverse;
        // GetInverse works on a const matrix and Invert on a copy; both must agree, and 1e-15
        // absorbs the rounding of sevenths.
        EXPECT_TRUE(Elements(m.GetInverse(), e[0], e[1], e[2], e[3], e[4], e[5], 1e-15));
        Matrix inverted = m;
        inverted.Invert();
        EXPECT_TRUE(Elements(inverted, e[0], e[1], e[2], e[3], e[4], e[5], 1e-15));
        // Only invertible rows check the round trip, because a singular row's inverse is the
        // identity and m times that is m itself.
        if (c.canInvert) {
            Matrix product = m;
            product.PostConcat(inverted);
            EXPECT_TRUE(Elements(product, 1, 0, 0, 1, 0, 0, 1e-15));
        }
    }
}

TEST(Matrix, DiagonalInverseIgnoresTheDeterminantLimit)
{
    // Both diagonal elements are above 1e-30, their product is not: the
    // diagonal rule inverts what CanInvert calls singular.
    const Matrix m(1e-20, 0, 0, 1e-20, 1, 0);
    EXPECT_FALSE(m.CanInvert());
    // The inverse translation is -tx / a = -1 / 1e-20 = -1e20, compared exactly.
    EXPECT_TRUE(Elements(m.GetInverse(), 1e20, 0, 0, 1e20, -1e20, 0));
}

TEST(Matrix, EqualityUsesTheTolerance)
{
    const Matrix m(1, 2, 3, 4, 5, 6);
    // Offsets of 1e-5 in a and ty still compare equal under the default precision, while 2e-5 in
    // any single element does not.
    EXPECT_EQ(m, Matrix(1 + 1e-5, 2, 3, 4, 5, 6 - 1e-5));
    for (int i = 0; i < 6; ++i) {
        double e[] = {1, 2, 3, 4, 5, 6};
        e[i] += 2e-5;
        EXPECT_NE(m, Matrix(e[0], e[1], e[2], e[3], e[4], e[5])) << i;
        // The setter is declared inside the loop body, so it ends with each pass and the next
        // pass's EXPECT_NE runs under the default precision again; declaring it above the loop
        // would break those checks.
        GLocalPrecisionSetter loose(1e-4);
        EXPECT_EQ(m, Matrix(e[0], e[1], e[2], e[3], e[4], e[5])) << i;
    }
}

TEST(Matrix, IntegerFormsCarryTheElements)
{
    const GMatrixBase<int32_t> identity;
    EXPECT_EQ(identity.GetA(), 1);
    EXPECT_EQ(identity.GetD(), 1);
    EXPECT_EQ(identity.GetB(), 0);
    const GMatrixBase<int16_t> m(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(m.GetC(), 3);
    EXPECT_EQ(m.GetTY(), 6);
}

}  // namespace
