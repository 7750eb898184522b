/*
 * Tests for tolerant numeric comparison: AreEqual on single values and on groups of two to four
 * pairs under an absolute or relative tolerance, the process-wide precision and kind held by
 * GLocalPrecisionSetter, the exact and tolerant comparators with their one-sided closures, and
 * small numeric helpers. Most tests are table-driven, and the equality rows are checked in both
 * argument orders. The setter tests read and change shared static state, so they assume no setter
 * is alive when a test starts and that the default is an absolute 1.6e-05.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GAreEqual.h"
#include "GComparator.h"
#include "GLocalPrecisionSetter.h"
#include "GNumericFunctions.h"
#include "GPointBase.h"
#include "GToleranceComparator.h"
#include "GToleranceComparatorFirstClosure.h"
#include "GToleranceComparatorSecondClosure.h"

namespace {

const double cNaN = std::numeric_limits<double>::quiet_NaN();
const double cInf = std::numeric_limits<double>::infinity();
// Shorthand for the two named kinds. A row below shows that kind 7 also behaves as relative.
const GLocalPrecisionSetter::Precision cAbs = GLocalPrecisionSetter::cAbsolute;
const GLocalPrecisionSetter::Precision cRel = GLocalPrecisionSetter::cRelative;

// One equality row: two values, a tolerance, a kind and the expected result. Each row is run in
// both orders, so the expectation must not depend on which value comes first.
struct EqualCase {
    double a, b, tolerance;
    GLocalPrecisionSetter::Precision kind;
    bool equal;
};

TEST(Tolerance, AreEqualOnAndAroundTheBoundary)
{
    // The boundary is inclusive. A difference exactly equal to the tolerance counts as equal, and
    // one ulp more (nextafter) makes it unequal. The values are chosen so that the difference is
    // exact. For example, 1.25 - 1.0 is exactly 0.25 and does not round across the limit.
    const EqualCase cases[] = {
        {1.0, 1.00001, 1.6e-05, cAbs, true},
        {1e6, 1e6 + 1, 1.6e-05, cAbs, false},
        {1e6, 1e6 + 1, 1.6e-05, cRel, true},  // relative difference about 1e-06
        {0.0, cNaN, 1.6e-05, cAbs, true},     // a NaN difference is not above the tolerance
        {cNaN, cNaN, 0.0, cRel, true},
        // Absolute boundary with exactly representable differences.
        {1.0, 1.25, 0.25, cAbs, true},
        {1.0, std::nextafter(1.25, 2.0), 0.25, cAbs, false},
        {0.0, -0.5, 0.5, cAbs, true},
        {0.0, std::nextafter(-0.5, -1.0), 0.5, cAbs, false},
        {2.0, 2.0, 0.0, cAbs, true},
        {2.0, std::nextafter(2.0, 3.0), 0.0, cAbs, false},
        // Relative boundary: |3 - 4| / 4 is exactly 0.25.
        {3.0, 4.0, 0.25, cRel, true},
        {-3.0, -4.0, 0.25, cRel, true},
        {3.0, 4.0, std::nextafter(0.25, 0.0), cRel, false},
        {3.0, 4.0, 0.25, cAbs, false},
        // Kinds other than 0 are all relative.
        {3.0, 4.0, 0.25, GLocalPrecisionSetter::Precision(7), true},
        // Infinities: equal infinities give a NaN difference; otherwise the
        // relative quotient is NaN or 1.
        {cInf, cInf, 1e-9, cAbs, true},
        {cInf, 1.0, 1e-9, cRel, false},
        {cInf, -cInf, 1e-9, cRel, false},
        {0.0, 1.0, 0.5, cRel, false},
    };
    for (const EqualCase& c : cases) {
        // The stream text after the check names the failing row, because a bare loop failure does
        // not show which case broke.
        EXPECT_EQ(AreEqual(c.a, c.b, c.tolerance, c.kind), c.equal)
            << c.a << " vs " << c.b << " tolerance " << c.tolerance << " kind " << c.kind;
        // The swapped call must agree. Neither the sign of the difference nor the argument order
        // may change the verdict. For example, {-3, -4} still gives a relative quotient of 0.25.
        EXPECT_EQ(AreEqual(c.b, c.a, c.tolerance, c.kind), c.equal) << "swapped " << c.a << " vs " << c.b;
    }
}

// The group forms take the first group's values, then the second group's, then the tolerance and
// kind.
TEST(Tolerance, GroupsCompareValueByValue)
{
    // Every position of a group can make it unequal.
    const double base[] = {1.0, 2.0, 3.0, 4.0};
    // Each pass moves one position by 0.5. The two- and three-value forms only reach the first two
    // or three positions, so they are checked only when bad falls inside them.
    for (int bad = 0; bad < 4; ++bad) {
        double other[4] = {1.0, 2.0, 3.0, 4.0};
        other[bad] += 0.5;
        if (bad < 2) {
            // 0.5 is above the tolerance 0.1, so a single moved position is enough to make the
            // group unequal.
            EXPECT_FALSE(AreEqual(base[0], base[1], other[0], other[1], 0.1, cAbs)) << bad;
        }
        if (bad < 3) {
            EXPECT_FALSE(AreEqual(base[0], base[1], base[2], other[0], other[1], other[2], 0.1, cAbs)) << bad;
        }
        // With tolerance 0.5 just below, the 0.5 step sits exactly on the inclusive boundary and
        // the group counts as equal.
        EXPECT_FALSE(AreEqual(base[0], base[1], base[2], base[3], other[0], other[1], other[2], other[3], 0.1, cAbs))
            << bad;
        // Within the tolerance everywhere: equal.
        EXPECT_TRUE(AreEqual(base[0], base[1], base[2], base[3], other[0], other[1], other[2], other[3], 0.5, cAbs))
            << bad;
    }
    // Both pairs differ by 1e-6, which is under 1.6e-05.
    EXPECT_TRUE(AreEqual(1.0, 2.0, 1.0 + 1e-6, 2.0 - 1e-6, 1.6e-05, cAbs));
    // With zero tolerance, identical groups are still equal because a zero difference is not above
    // zero.
    EXPECT_TRUE(AreEqual(1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 0.0, cAbs));

    // Large values need the relative test while the other pairs are exactly
    // equal zeros or tiny values: the group is still equal, as each pair is.
    EXPECT_TRUE(AreEqual(0.0, 1e6, 0.0, 1e6 + 1, 1.6e-05, cRel));
    // Absolute kind: the difference of 1 between 1e6 and 1e6 + 1 is far above 1.6e-05.
    EXPECT_FALSE(AreEqual(0.0, 1e6, 0.0, 1e6 + 1, 1.6e-05, cAbs));
    // The pair 1e-5 and 0 differs by less than the tolerance, and the group is expected equal
    // under the relative kind.
    EXPECT_TRUE(AreEqual(1e-5, 0.0, 1e6, 0.0, 0.0, 1e6 + 1, 1.6e-05, cRel));
    EXPECT_TRUE(AreEqual(0.0, 0.0, 0.0, 1e6, 0.0, 0.0, 0.0, 1e6 + 1, 1.6e-05, cRel));
    // The third pair, 0 against 0.1, is unequal, so the whole group fails even though its large
    // pair passes.
    EXPECT_FALSE(AreEqual(0.0, 0.0, 0.0, 1e6, 0.0, 0.0, 0.1, 1e6 + 1, 1.6e-05, cRel));
}

// Reads the defaults with no setter alive. 0.000016 and 1.6e-05 are the same double, and
// sPrecision is expected to be 0 alongside the absolute kind.
TEST(Tolerance, ProcessWideDefaults)
{
    EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 1.6e-05);
    EXPECT_EQ(GLocalPrecisionSetter::sReal_Epsilon, 0.000016);
    EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cAbsolute);
    EXPECT_EQ(GLocalPrecisionSetter::sPrecision, 0);
}

// Each setter replaces both the precision and the kind, and its scope exit brings back the
// enclosing pair. Comparing GPointBase values with no tolerance argument shows which pair is in
// force.
TEST(Tolerance, NestedSettersRestoreTheEnclosingPair)
{
    const GPointBase<double> origin(0, 0);
    // The points are 0.05 apart, which is above the default 1.6e-05 and below the outer setter's
    // 0.1.
    const GPointBase<double> near(0.05, 0);
    EXPECT_NE(origin, near);
    {
        GLocalPrecisionSetter outer(0.1);
        EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 0.1);
        EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cAbsolute);
        EXPECT_EQ(origin, near);
        {
            // Relative 0.01: the 0.05 difference against a point at the origin is a quotient of 1
            // rather than a small fraction, so origin and near become unequal again.
            GLocalPrecisionSetter inner(0.01, GLocalPrecisionSetter::cRelative);
            EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 0.01);
            EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cRelative);
            EXPECT_NE(origin, near);
            // Relative quotient 5 / 1005 is about 0.004975, which is within 0.01.
            EXPECT_EQ(GPointBase<double>(1000, 0), GPointBase<double>(1005, 0));  // relative 0.005
            {
                // An absolute setter inside a relative one sets the kind too.
                GLocalPrecisionSetter innermost(0.2);
                EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cAbsolute);
                // Absolute 0.2: the raw difference of 5 is far above the tolerance.
                EXPECT_NE(GPointBase<double>(1000, 0), GPointBase<double>(1005, 0));
            }
            // Leaving innermost restores the relative 0.01, not the process default.
            EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 0.01);
            EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cRelative);
        }
        EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 0.1);
        EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cAbsolute);
        EXPECT_EQ(origin, near);
    }
    // After the outermost scope the default absolute 1.6e-05 is back.
    EXPECT_EQ(GLocalPrecisionSetter::GetPrecision(), 1.6e-05);
    EXPECT_EQ(GLocalPrecisionSetter::GetPrecisionType(), GLocalPrecisionSetter::cAbsolute);
    EXPECT_NE(origin, near);
}

// Operator codes as the rows bear them out: 1 less, 2 less-or-equal, 3 equal, 4 not-equal, 5
// greater-or-equal, 6 greater. Codes outside 1 to 6 give false.
struct CompareCase {
    int32_t op;
    double lhs, rhs;
    bool exact;     // GComparator<double>
    bool tolerant;  // GToleranceComparator with tolerance 0.1
};

TEST(Comparators, ExactAndTolerantOperators)
{
    // The tolerant comparator treats values within 0.1 as equal. Strict operators then fail and
    // non-strict ones hold. For example, with op 1, 1.0 < 1.05 is true exactly but false
    // tolerantly because 0.05 <= 0.1.
    const CompareCase cases[] = {
        {1, 1.0, 1.05, true, false}, {1, 1.0, 1.2, true, true},   {1, 1.0, 1.0, false, false},
        {2, 1.1, 1.0, false, true},  {2, 1.2, 1.0, false, false}, {2, 1.0, 1.0, true, true},
        {3, 1.0, 1.05, false, true}, {3, 1.0, 1.2, false, false}, {3, 1.0, 1.0, true, true},
        {4, 1.0, 1.05, true, false}, {4, 1.0, 1.2, true, true},   {4, 1.0, 1.0, false, false},
        {5, 0.95, 1.0, false, true}, {5, 0.8, 1.0, false, false}, {5, 1.0, 1.0, true, true},
        {6, 1.05, 1.0, true, false}, {6, 1.2, 1.0, true, true},   {6, 1.0, 1.0, false, false},
        {0, 1.0, 1.0, false, false}, {7, 1.0, 2.0, false, false}, {-3, 1.0, 1.0, false, false},
    };
    for (const CompareCase& c : cases) {
        const GComparator<double> exact(c.op);
        const GToleranceComparator tolerant(c.op, 0.1);
        // The tolerant result is expected through the base reference, so Compare must dispatch to
        // the tolerant version.
        const GComparator<double>& asBase = tolerant;
        EXPECT_EQ(exact.Compare(c.lhs, c.rhs), c.exact) << c.op << " " << c.lhs << " " << c.rhs;
        EXPECT_EQ(asBase.Compare(c.lhs, c.rhs), c.tolerant) << c.op << " " << c.lhs << " " << c.rhs;
    }
    // Values within the tolerance count as equal for every operator.
    for (int32_t op = 1; op <= 6; ++op) {
        const GToleranceComparator tolerant(op, 0.5);
        // A 0.25 difference under tolerance 0.5 counts as equal, so only less-or-equal, equal and
        // greater-or-equal hold, in both orders.
        const bool holdsForEqual = op == 2 || op == 3 || op == 5;
        EXPECT_EQ(tolerant.Compare(1.0, 1.25), holdsForEqual) << op;
        EXPECT_EQ(tolerant.Compare(1.25, 1.0), holdsForEqual) << op;
    }
}

TEST(Comparators, NaNIsOnlyUnequal)
{
    for (int32_t op = 1; op <= 6; ++op) {
        // Exact comparison with NaN on either side gives false for every operator except
        // not-equal.
        EXPECT_EQ(GComparator<double>(op).Compare(cNaN, 1.0), op == 4) << op;
        EXPECT_EQ(GComparator<double>(op).Compare(1.0, cNaN), op == 4) << op;
    }
}

TEST(Comparators, IntegerComparatorsAreExact)
{
    // INT32_MIN is written as -2147483647 - 1 because 2147483648 does not fit in int. The check
    // also shows that no overflowing difference is taken.
    EXPECT_TRUE(GComparator<int32_t>(GComparatorBase::cLess).Compare(-2147483647 - 1, 2147483647));
    EXPECT_FALSE(GComparator<int32_t>(GComparatorBase::cLess).Compare(5, 5));
    EXPECT_TRUE(GComparator<int16_t>(GComparatorBase::cGreaterOrEqual).Compare(5, 5));
    EXPECT_FALSE(GComparator<int16_t>(GComparatorBase::cGreater).Compare(-32768, 32767));
}

TEST(Comparators, InvertOperator)
{
    // The inverse pairs less with greater-or-equal, less-or-equal with greater, and equal with
    // not-equal. Codes 0, 7 and -1 come back unchanged.
    const int32_t pairs[][2] = {{1, 5}, {5, 1}, {2, 6}, {6, 2}, {3, 4}, {4, 3}, {0, 0}, {7, 7}, {-1, -1}};
    for (const auto& pair : pairs)
        EXPECT_EQ(GComparatorBase::InvertOperator(GComparatorBase::Operator(pair[0])), pair[1]) << pair[0];
    // The inverse is the logical negation.
    for (int32_t op = 1; op <= 6; ++op) {
        const GComparator<double> c(op);
        const GComparator<double> inverse(GComparatorBase::InvertOperator(GComparatorBase::Operator(op)));
        // The rhs values below, equal to and above 1.0 give every operator and its inverse
        // opposite answers.
        for (double rhs : {0.5, 1.0, 1.5})
            EXPECT_NE(c.Compare(1.0, rhs), inverse.Compare(1.0, rhs)) << op << " " << rhs;
    }
}

TEST(Comparators, OperatorAccessAndCopies)
{
    GComparator<double> c(GComparatorBase::cLess);
    EXPECT_EQ(c.GetOperator(), GComparatorBase::cLess);
    // The comparator converts to a reference to its stored operator, so assigning through op
    // changes the comparator itself.
    int32_t& op = c;
    op = GComparatorBase::cGreater;
    EXPECT_EQ(c.GetOperator(), GComparatorBase::cGreater);
    EXPECT_TRUE(c.Compare(2, 1));
    c.SetOperator(3);
    const GComparator<double>& constant = c;
    // The const conversion gives a const reference to the same operator, which SetOperator(3) just
    // made equal.
    EXPECT_EQ(static_cast<const int32_t&>(constant), 3);
    GComparator<double> copy(c);
    EXPECT_EQ(copy.GetOperator(), GComparatorBase::cEqual);
    copy = GComparator<double>(GComparatorBase::cNotEqual);
    EXPECT_EQ(copy.GetOperator(), GComparatorBase::cNotEqual);

    GToleranceComparator t(GComparatorBase::cEqual, 0.1);
    EXPECT_EQ(t.GetTolerance(), 0.1);
    t.SetTolerance(0.5);
    // After SetTolerance(0.5), the 0.4 difference counts as equal.
    EXPECT_TRUE(t.Compare(1.0, 1.4));
    GToleranceComparator other(1, 0.0);
    // Assignment copies both the operator and the tolerance over other's values of 1 and 0.0.
    other = t;
    EXPECT_EQ(other.GetOperator(), GComparatorBase::cEqual);
    EXPECT_EQ(other.GetTolerance(), 0.5);
}

TEST(Comparators, ClosuresBindOneSide)
{
    // x op value
    const GToleranceComparatorFirstClosure below(GComparatorBase::cLess, 1.05, 0.1);
    EXPECT_FALSE(below.Compare(1.0));
    EXPECT_TRUE(below.Compare(0.9));
    // value op x
    const GToleranceComparatorSecondClosure above(GComparatorBase::cLess, 1.0, 0.1);
    EXPECT_FALSE(above.Compare(1.05));
    EXPECT_TRUE(above.Compare(1.2));
    GToleranceComparatorSecondClosure copy = above;
    EXPECT_TRUE(copy.Compare(1.2));
    copy = GToleranceComparatorSecondClosure(GComparatorBase::cEqual, 3.0, 0.5);
    // Equal with tolerance 0.5 around 3.0: 3.4 is 0.4 away and passes, 3.6 is 0.6 away and fails.
    EXPECT_TRUE(copy.Compare(3.4));
    EXPECT_FALSE(copy.Compare(3.6));
}

TEST(NumericFunctions, MinMaxRoundSign)
{
    EXPECT_EQ(imin(-3, 2), -3);
    EXPECT_EQ(imax(-3, 2), 2);
    EXPECT_EQ(imin16(int16_t(-32768), int16_t(7)), -32768);
    EXPECT_EQ(imax16(int16_t(-32768), int16_t(7)), 7);
    EXPECT_EQ(imin64(int64_t(1) << 40, 5), 5);
    EXPECT_EQ(imax64(int64_t(1) << 40, 5), int64_t(1) << 40);

    // NaN handling depends on the order: a NaN second argument comes back from our_fmin, while a
    // NaN first argument yields the other value.
    EXPECT_TRUE(std::isnan(our_fmin(1.0, cNaN)));
    EXPECT_EQ(our_fmin(cNaN, 1.0), 1.0);
    EXPECT_EQ(our_fmax(cNaN, 1.0), 1.0);
    EXPECT_EQ(our_fmin(2.0, -1.0), -1.0);
    EXPECT_EQ(our_fmax(2.0, -1.0), 2.0);

    const struct {
        double x;
        int32_t rounded;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.5, 1}, {-0.5, -1}, {0.0, 0}, {1e9 + 0.5, 1000000001}};
    for (const auto& r : rounds)
        EXPECT_EQ(our_round(r.x), r.rounded) << r.x;

    // Both zeros count as non-negative, while NaN and a tiny negative give -1.
    EXPECT_EQ(our_sign(0.0), 1.0);
    EXPECT_EQ(our_sign(-0.0), 1.0);
    EXPECT_EQ(our_sign(-1e-300), -1.0);
    EXPECT_EQ(our_sign(cNaN), -1.0);
    // nonzero treats NaN like zero, and any nonzero value, however tiny, gives 1.
    EXPECT_EQ(nonzero(0.0), 0);
    EXPECT_EQ(nonzero(cNaN), 0);
    EXPECT_EQ(nonzero(-1e-300), 1);

    // HiDWord returns the upper 32 bits as a signed value. For -1 every bit is set, so the result
    // is -1, and 0xFFFFFFFF has an all-zero upper half.
    EXPECT_EQ(HiDWord(int64_t(0x123456789ABCDEF0)), 0x12345678);
    EXPECT_EQ(HiDWord(-1), -1);
    EXPECT_EQ(HiDWord(int64_t(0xFFFFFFFF)), 0);
    EXPECT_DOUBLE_EQ(radians(180), M_PI);
    EXPECT_DOUBLE_EQ(degrees(M_PI / 2), 90);
}

}  // namespace
