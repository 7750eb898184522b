/*
 * Checks the polynomial solvers of degree one to four through one dispatcher that picks the solver
 * by coefficient count, highest power first. Each solve starts with every root slot set to a
 * sentinel, so a test can tell which out-parameters a solver wrote and in what order. Fixed edge
 * cases pin the exact slot order and the -1 and 0 counts. An external Python oracle supplies
 * sorted real roots for random polynomials. Randomized tests check that a zero leading
 * coefficient, or a zero constant, reduces to the lower-degree solver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GGeometryFunctions.h"
#include "PythonOracle.h"

namespace {

// Sentinel preloaded into every root slot; a slot still holding it after a solve was never
// written. It is exactly representable in binary, so EXPECT_EQ can compare it without tolerance.
const double cUnset = -12345.25;

// count is the solver's return value; only the first count entries of x are meant to be roots, and
// the rest must keep cUnset.
struct Roots {
    int32_t count;
    double x[4];
};

// Coefficient count picks the degree, with c[0] the highest power: {2, 4} is 2x + 4, so its root
// is -2. Any other size records a non-fatal failure and returns count 0 with every slot unset.
Roots Solve(const std::vector<double>& c)
{
    Roots r{0, {cUnset, cUnset, cUnset, cUnset}};
    switch (c.size()) {
    case 2:
        r.count = SolveFirstDegreeFunction(c[0], c[1], r.x[0]);
        break;
    case 3:
        r.count = SolveSecondDegreeFunction(c[0], c[1], c[2], r.x[0], r.x[1]);
        break;
    case 4:
        r.count = SolveThirdDegreeFunction(c[0], c[1], c[2], c[3], r.x[0], r.x[1], r.x[2]);
        break;
    case 5:
        r.count = SolveFourthDegreeFunction(c[0], c[1], c[2], c[3], c[4], r.x[0], r.x[1], r.x[2], r.x[3]);
        break;
    default:
        ADD_FAILURE() << "no solver for " << c.size() << " coefficients";
    }
    return r;
}

// roots holds the expected values in the exact slot order the solver writes, not sorted; count -1
// marks an identically zero polynomial and 0 means no real root.
struct EdgeCase {
    std::vector<double> coefficients;
    int32_t count;
    std::vector<double> roots;  // in the order written
};

TEST(GPolynomialSolver, EdgeCasesGiveTheDocumentedRootsInOrder)
{
    // {1, -3, 2, 0} is x^3 - 3x^2 + 2x: the zero root from the zero constant comes first, then the
    // quadratic's 2 and 1. Likewise {2, 4, 0} gives 0, then -2.
    const EdgeCase cases[] = {
        {{0, 0}, -1, {}},
        {{0, 5}, 0, {}},
        {{2, 4}, 1, {-2}},
        {{1, -3, 2}, 2, {2, 1}},
        {{1, 2, 1}, 2, {-1, -1}},
        {{1, 0, 1}, 0, {}},
        {{0, 2, -4}, 1, {2}},
        {{2, 4, 0}, 2, {0, -2}},
        {{1, -6, 11, -6}, 3, {3, 1, 2}},
        {{1, 0, 0, -8}, 1, {2}},
        {{1, -3, 3, -1}, 3, {1, 1, 1}},
        {{1, -3, 2, 0}, 3, {0, 2, 1}},
        {{0, 0, 0, 0}, -1, {}},
        {{1, 0, -5, 0, 4}, 4, {2, -2, 1, -1}},
        {{1, 0, 0, 0, 1}, 0, {}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.coefficients));
        const Roots r = Solve(c.coefficients);
        ASSERT_EQ(r.count, c.count);
        for (size_t i = 0; i < c.roots.size(); ++i)
            EXPECT_NEAR(r.x[i], c.roots[i], 1e-12) << "root " << i;
        // Slots past the expected roots must still hold the sentinel, so a solver that leaves
        // scratch values in unused outputs fails here.
        for (size_t i = c.roots.size(); i < 4; ++i)
            EXPECT_EQ(r.x[i], cUnset) << "out-parameter " << i << " beyond the count was written";
    }
}

TEST(GPolynomialSolver, RealRootsAgreeWithNumpyOnTenThousandPolynomials)
{
    // Each parsed line holds the degree, then degree + 1 coefficients, then the expected real
    // roots in ascending order; the solver's roots are sorted before comparing, so slot order is
    // not tested here.
    const auto lines = ParseNumberLines(RunOracle("polynomial_roots.py", {"10000", "52"}));
    ASSERT_EQ(lines.size(), 10000u);
    int checked[5] = {0, 0, 0, 0, 0};
    for (const auto& line : lines) {
        const int degree = int(line[0]);
        // For degree 2 the coefficients are line[1..3] and the expected roots start at line[4].
        const std::vector<double> coefficients(line.begin() + 1, line.begin() + 2 + degree);
        std::vector<double> expected(line.begin() + 2 + degree, line.end());
        SCOPED_TRACE(::testing::PrintToString(coefficients));
        const Roots r = Solve(coefficients);
        ASSERT_EQ(r.count, int32_t(expected.size()));
        std::vector<double> found(r.x, r.x + r.count);
        std::sort(found.begin(), found.end());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(found[i], expected[i], 1e-7);
        ++checked[degree];
    }
    // The 10000 lines must split evenly, 2500 for each degree 1 to 4; checked[0] is not examined.
    for (int degree = 1; degree <= 4; ++degree)
        EXPECT_EQ(checked[degree], 2500);
}

// Compares two results bit for bit, out-parameters left alone included.
void ExpectSameResult(const Roots& a, const Roots& b)
{
    EXPECT_EQ(a.count, b.count);
    for (int i = 0; i < 4; ++i) {
        // NaN compares unequal to itself, so a NaN slot only requires a NaN in the other result.
        if (std::isnan(a.x[i]))
            EXPECT_TRUE(std::isnan(b.x[i]));
        else
            EXPECT_EQ(a.x[i], b.x[i]) << "out-parameter " << i;
    }
}

// Prepending a zero coefficient must give a bit-identical result, including which slots stay
// unset, as solving the lower degree directly.
TEST(GPolynomialSolver, ZeroLeadingCoefficientDelegatesUnchanged)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> coefficient(-20, 20);
    for (int round = 0; round < 2000; ++round) {
        // lower gets 1 to 4 coefficients, cycling with round, so higher covers degrees 1 to 4 with
        // a zero leading term; every seventh round all of lower's coefficients are zero.
        std::vector<double> lower(1 + round % 4);
        for (double& c : lower)
            c = round % 7 == 0 ? 0.0 : coefficient(gen);  // every so often all zero
        std::vector<double> higher = lower;
        higher.insert(higher.begin(), 0.0);
        SCOPED_TRACE(::testing::PrintToString(higher));
        // Solve has no zero-degree solver, so the first-degree call with a = 0 is checked
        // directly: a zero constant gives -1, any other constant gives 0 roots, and x is never
        // written.
        if (lower.size() == 1) {
            // The first-degree solver with a = 0.
            double x = cUnset;
            const int32_t n = SolveFirstDegreeFunction(0.0, lower[0], x);
            EXPECT_EQ(n, lower[0] == 0 ? -1 : 0);
            EXPECT_EQ(x, cUnset);
            continue;
        }
        ExpectSameResult(Solve(higher), Solve(lower));
    }
}

// Appending a zero constant makes x = 0 a root. The solver must put it in slot 0, then the lower
// solver's slots shifted by one, sentinels included; this covers the quadratic through the
// quartic.
TEST(GPolynomialSolver, ZeroConstantWritesZeroThenTheLowerSolversRoots)
{
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> coefficient(-20, 20);
    for (int round = 0; round < 2000; ++round) {
        const size_t degree = 2 + round % 3;
        std::vector<double> divided(degree);
        for (double& c : divided)
            c = coefficient(gen);
        std::vector<double> full = divided;
        full.push_back(0.0);
        SCOPED_TRACE(::testing::PrintToString(full));
        const Roots whole = Solve(full);
        const Roots lower = Solve(divided);
        ASSERT_EQ(whole.count, lower.count + 1);
        EXPECT_EQ(whole.x[0], 0.0);
        for (int32_t i = 0; i + 1 < 4; ++i)
            EXPECT_EQ(whole.x[i + 1], lower.x[i]) << "root " << i + 1;
    }
}

TEST(GPolynomialSolver, CubeRootsKeepTheSignOfNegativeValues)
{
    // x^3 + 27 = 0 goes through the one-real-root branch with a negative
    // cube-root argument.
    double x1 = cUnset, x2 = cUnset, x3 = cUnset;
    ASSERT_EQ(SolveThirdDegreeFunction(1, 0, 0, 27, x1, x2, x3), 1);
    EXPECT_NEAR(x1, -3, 1e-12);
    EXPECT_EQ(x2, cUnset);
    // (x - 1)^2 (x + 2): a double root through the zero discriminant with u != 0.
    ASSERT_EQ(SolveThirdDegreeFunction(1, 0, -3, 2, x1, x2, x3), 3);
    // The simple root -2 comes first, and the double root 1 fills the next two slots.
    EXPECT_NEAR(x1, -2, 1e-12);
    EXPECT_NEAR(x2, 1, 1e-12);
    EXPECT_NEAR(x3, 1, 1e-12);
}

}  // namespace
