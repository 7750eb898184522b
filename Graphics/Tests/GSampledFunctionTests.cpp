/*
 * Tests a sampled function: a tabulated multi-input function with domain, range, encode, decode
 * and sample tables, grid sizes and an interpolation order. It also tests the domain stepper that
 * walks grid points, and the encoder and decoder between values and integer codes. Order 1 and
 * order 3 evaluation are compared with an external Python oracle whose text output is parsed into
 * tagged tables. The other tests build small functions by hand, or by tabulating a formula, and
 * check clipping, defaults, inconsistent tables, chains and copies. Evaluate seeds its output
 * table with junk, so each check also shows that the output is replaced rather than appended to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GDecoder.h"
#include "GDomainStepper.h"
#include "GEncoder.h"
#include "GSampledFunction.h"
#include "PythonOracle.h"
#include "TestFunctions.h"

namespace {

// Copies the vector into a GTable in the same order.
GTable<double> TableOf(const std::vector<double>& values)
{
    GTable<double> table;
    for (double v : values)
        table.Append(v);
    return table;
}

// Runs f on one input point; callers compare the whole returned vector, so an output table that
// still held the seeded -777 would make it too long.
std::vector<double> Evaluate(const GFunction& f, const std::vector<double>& in)
{
    GTable<double> out;
    out.Append(-777);  // whatever is in out on entry goes
    f.GetOutputValues(TableOf(in), out);
    return ToVector(out);
}

// One sampled function written by the oracle, with its expected values.
struct OracleCase {
    std::map<std::string, std::vector<double>> tables;
    std::vector<std::vector<double>> evaluations;
};

// Parses the oracle text line by line: the word before the first space is the tag and the rest are
// numbers. A GRID line opens a new case and is also stored as the GRID table. EVAL lines each
// append one row of inputs followed by expected outputs, and any other tag stores a named table.
// The text must therefore begin with a GRID line.
std::vector<OracleCase> ReadCases(const std::string& text)
{
    std::vector<OracleCase> cases;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // For a line without a space, find returns npos and substr takes the whole line, so the
        // tag is the line itself and the number list is empty.
        const std::string tag = line.substr(0, line.find(' '));
        const std::vector<double> numbers = ParseNumbers(line.substr(tag.size()));
        if (tag == "GRID")
            cases.emplace_back();
        if (tag == "EVAL")
            cases.back().evaluations.push_back(numbers);
        else
            cases.back().tables[tag] = numbers;
    }
    return cases;
}

// GRID holds the per-input sample counts as doubles, truncated here to int32. SAMPLES and SRANGE
// go in together through SetSamples, and the order is set last.
void BuildFromCase(const OracleCase& c, int32_t order, GSampledFunction& f)
{
    GTable<int32_t> grid;
    for (double s : c.tables.at("GRID"))
        grid.Append(int32_t(s));
    f.SetDomain(TableOf(c.tables.at("DOMAIN")));
    f.SetRange(TableOf(c.tables.at("RANGE")));
    f.SetEncode(TableOf(c.tables.at("ENCODE")));
    f.SetDecode(TableOf(c.tables.at("DECODE")));
    f.SetSamples(TableOf(c.tables.at("SAMPLES")), grid, TableOf(c.tables.at("SRANGE")));
    f.SetOrder(order);
}

// Asks the oracle for 60 cases at the given order. Each output is compared within 1e-12 relative
// for magnitudes above 1, and 1e-12 absolute below that. Each EVAL row splits into the first m
// numbers as inputs and the rest as expected outputs, where m is the grid's dimension count.
void CheckAgainstOracle(int32_t order, const char* seed)
{
    const std::vector<OracleCase> cases =
        ReadCases(RunOracle("sampled_function.py", {std::to_string(order), "60", seed}));
    ASSERT_EQ(cases.size(), 60u);
    int clipped = 0;
    for (const OracleCase& c : cases) {
        GSampledFunction f;
        BuildFromCase(c, order, f);
        const int32_t m = f.GetNumberOfInputValues();
        const int32_t n = f.GetNumberOfOutputValues();
        ASSERT_EQ(size_t(m), c.tables.at("GRID").size());
        for (const std::vector<double>& e : c.evaluations) {
            const std::vector<double> in(e.begin(), e.begin() + m);
            const std::vector<double> expected(e.begin() + m, e.end());
            const std::vector<double> got = Evaluate(f, in);
            ASSERT_EQ(got.size(), size_t(n));
            SCOPED_TRACE(::testing::PrintToString(in));
            for (int32_t k = 0; k < n; ++k) {
                EXPECT_NEAR(got[k], expected[k], 1e-12 * std::max(1.0, std::fabs(expected[k])));
                // RANGE is laid out min, max per output, so output 1 is checked against RANGE[2]
                // and RANGE[3]. Exact equality works because a clipped value is the bound itself.
                clipped += expected[k] == c.tables.at("RANGE")[2 * k] || expected[k] == c.tables.at("RANGE")[2 * k + 1];
            }
        }
    }
    // The cases reach the range clipping too.
    EXPECT_GT(clipped, 10);
}

TEST(GSampledFunction, OrderOneAgreesWithScipyRegularGridInterpolation)
{
    CheckAgainstOracle(1, "101");
}

TEST(GSampledFunction, OrderThreeAgreesWithTheCubicRuleWrittenOutInPython)
{
    CheckAgainstOracle(3, "303");
}

// f(x, y) = (x + 2y, x * y) on [0, 2] x [-1, 1].
FormulaFunction TwoByTwo()
{
    return FormulaFunction({0, 2, -1, 1}, {-2, 4, -2, 2}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] + 2 * x[1], x[0] * x[1]};
    });
}

TEST(GSampledFunction, TabulationReproducesTheFunctionAtGridPoints)
{
    const FormulaFunction source = TwoByTwo();
    // A 5 by 3 grid: x steps 0, 0.5, ..., 2 and y steps -1, 0, 1.
    GTable<int32_t> sizes = MakeTable<int32_t>({5, 3});
    const GSampledFunction f(source, sizes);
    EXPECT_EQ(f.GetNumberOfInputValues(), 2);
    EXPECT_EQ(f.GetNumberOfOutputValues(), 2);
    EXPECT_EQ(f.GetSamples().GetCount(), 2 * 5 * 3);
    EXPECT_EQ(ToVector(f.GetSampleRange()), ToVector(*source.GetRange()));
    // The samples come out first input fastest.
    EXPECT_EQ(f.GetSamples()[2], 0.5 + 2 * -1);
    EXPECT_EQ(f.GetSamples()[2 * 5], 0 + 2 * 0);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double x = 0.5 * i;
            const double y = -1 + j;
            const std::vector<double> got = Evaluate(f, {x, y});
            EXPECT_NEAR(got[0], x + 2 * y, 1e-14);
            EXPECT_NEAR(got[1], x * y, 1e-14);
        }
    }
    // Between grid points order 1 is multilinear: x * y is bilinear and
    // comes out exactly, up to rounding.
    const std::vector<double> mid = Evaluate(f, {0.3, 0.7});
    EXPECT_NEAR(mid[0], 0.3 + 1.4, 1e-14);
    EXPECT_NEAR(mid[1], 0.21, 1e-14);
}

TEST(GSampledFunction, InputsOutsideTheDomainAreClipped)
{
    const FormulaFunction source = TwoByTwo();
    const GSampledFunction f(source, 4);
    EXPECT_EQ(Evaluate(f, {-5, 0.25}), Evaluate(f, {0, 0.25}));
    EXPECT_EQ(Evaluate(f, {9, 0.25}), Evaluate(f, {2, 0.25}));
    EXPECT_EQ(Evaluate(f, {1, -3}), Evaluate(f, {1, -1}));
    // A NaN input is expected to give the same result as the domain minimum.
    EXPECT_EQ(Evaluate(f, {std::nan(""), 0.25}), Evaluate(f, {0, 0.25}));
}

// One input and one output, with range and sample range both [-100, 100] and the grid size equal
// to the sample count; encode and decode are left to their defaults.
GSampledFunction OneInput(const std::vector<double>& samples, int32_t order, double lo = 0, double hi = 1)
{
    GSampledFunction f;
    f.SetDomain(MakeTable({lo, hi}));
    f.SetRange(MakeTable({-100.0, 100.0}));
    f.SetSamples(TableOf(samples), MakeTable<int32_t>({int32_t(samples.size())}), MakeTable({-100.0, 100.0}));
    f.SetOrder(order);
    return f;
}

TEST(GSampledFunction, OrderOneTopEndGivesTheLastSample)
{
    // Four samples over [0, 1] put grid points at 0, 1/3, 2/3 and 1. x = 0.5 lands halfway between
    // samples 1 and 2: (3 + 7.5) / 2 = 5.25. x = 1 must return the last sample exactly.
    const GSampledFunction f = OneInput({1, 3, 7.5, -2.25}, 1);
    EXPECT_EQ(Evaluate(f, {1})[0], -2.25);
    EXPECT_EQ(Evaluate(f, {0})[0], 1);
    EXPECT_DOUBLE_EQ(Evaluate(f, {0.5})[0], 5.25);
}

TEST(GSampledFunction, OrderThreeFollowsAStraightLineAwayFromTheEnds)
{
    // S[k] = 2k + 1 over 8 samples, domain [0, 7] so that p = x.
    std::vector<double> line;
    for (int k = 0; k < 8; ++k)
        line.push_back(2 * k + 1);
    const GSampledFunction f = OneInput(line, 3, 0, 7);
    // In this span every cubic neighbour lies inside the eight-sample grid, so the cubic rule on
    // linear data must return the line itself.
    for (double p = 2; p <= 4.999; p += 0.0625)
        EXPECT_NEAR(Evaluate(f, {p})[0], 2 * p + 1, 1e-12) << p;
    // At integer p every sample comes back, the mirrored ends included.
    const GSampledFunction wavy = OneInput({3, -1, 4, 1, -5, 9, 2, 6}, 3, 0, 7);
    const double expected[] = {3, -1, 4, 1, -5, 9, 2, 6};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(Evaluate(wavy, {double(k)})[0], expected[k], 1e-12) << k;
}

TEST(GSampledFunction, OneSampleAnswersEveryInput)
{
    // With one sample the grid is a single point, and every input, clipped or not, returns it.
    const GSampledFunction f = OneInput({4.5}, 1);
    for (double x : {-1.0, 0.0, 0.3, 1.0, 2.0})
        EXPECT_EQ(Evaluate(f, {x})[0], 4.5);
}

TEST(GSampledFunction, DefaultEncodeAndDecodeAreMadeOnceAndKept)
{
    GSampledFunction f = OneInput({0, 10, 20}, 1);
    // With no encode set, the default runs from 0 to count - 1, here 0 to 2 for three samples. The
    // default decode equals the [-100, 100] given as both range and sample range.
    EXPECT_EQ(ToVector(f.GetEncode()), (std::vector<double>{0, 2}));
    EXPECT_EQ(ToVector(f.GetDecode()), (std::vector<double>{-100, 100}));
    // Changing the grid size and the range afterwards leaves the defaults as first computed.
    f.SetNumberOfSamplesPerInputDimension(MakeTable<int32_t>({5}));
    f.SetRange(MakeTable({0.0, 1.0}));
    EXPECT_EQ(ToVector(f.GetEncode()), (std::vector<double>{0, 2}));
    EXPECT_EQ(ToVector(f.GetDecode()), (std::vector<double>{-100, 100}));
    // A set table replaces the default.
    f.SetEncode(MakeTable({0.0, 4.0}));
    EXPECT_EQ(ToVector(f.GetEncode()), (std::vector<double>{0, 4}));
}

TEST(GSampledFunction, DecodedSampleAtGridIndices)
{
    GSampledFunction f = OneInput({-100, 0, 50}, 1);
    f.SetDecode(MakeTable({0.0, 2.0}));
    f.SetRange(MakeTable({0.0, 1.2}));
    GTable<double> out;
    // Index 1.9 is taken as grid index 1: sample 0, mapped from the sample range [-100, 100] onto
    // the decode [0, 2], gives 1.0. Index 2 takes sample 50 to 1.5, which is clipped to the range
    // maximum 1.2.
    f.GetDecodedSample(MakeTable({1.9}), out);
    EXPECT_EQ(ToVector(out), std::vector<double>{1.0});
    f.GetDecodedSample(MakeTable({2.0}), out);
    EXPECT_EQ(ToVector(out), std::vector<double>{1.2}) << "clipped to the range";
    f.GetDecodedSample(MakeTable({3.0}), out);
    EXPECT_EQ(ToVector(out), std::vector<double>{0.0}) << "off the grid: the range minimum";
}

TEST(GSampledFunction, OrderOtherThanOneOrThreeSetsOne)
{
    GSampledFunction f = OneInput({0, 10, 20, 30, 40}, 3);
    EXPECT_EQ(f.GetOrder(), 3);
    for (int32_t order : {0, 2, 4, -3}) {
        f.SetOrder(order);
        EXPECT_EQ(f.GetOrder(), 1) << order;
        // x = 0.3 over five samples 0 to 40 lands at index 1.2, and linear interpolation gives 12.
        EXPECT_DOUBLE_EQ(Evaluate(f, {0.3})[0], 12) << "evaluated linearly";
    }
}

TEST(GSampledFunction, OrderThreeOnShortGridsStaysOnTheGrid)
{
    // Fewer than four samples: neighbours still off the grid after
    // mirroring take the nearer end (the sanitizer build checks the reads).
    for (const std::vector<double>& samples :
         {std::vector<double>{7}, std::vector<double>{7, 7}, std::vector<double>{7, 7, 7}}) {
        const GSampledFunction flat = OneInput(samples, 3);
        for (double x = 0; x <= 1.0; x += 0.125)
            EXPECT_NEAR(Evaluate(flat, {x})[0], 7, 1e-12) << samples.size() << " samples at " << x;
    }
    // The samples 1, 5, 2 put x = 0, 0.5 and 1 exactly on grid points, where the cubic must return
    // the sample itself.
    const GSampledFunction three = OneInput({1, 5, 2}, 3);
    EXPECT_NEAR(Evaluate(three, {0})[0], 1, 1e-12);
    EXPECT_NEAR(Evaluate(three, {0.5})[0], 5, 1e-12);
    EXPECT_NEAR(Evaluate(three, {1})[0], 2, 1e-12);
}

TEST(GSampledFunction, DisagreeingTablesGiveTheRangeMinimum)
{
    struct Case {
        const char* what;
        std::vector<double> samples;
        std::vector<int32_t> grid;
        std::vector<double> sampleRange;
        std::vector<double> encode;  // empty: the default
        std::vector<double> decode;
    };
    // Each case makes one table disagree with the two-input, two-output shape. A 3 by 2 grid needs
    // 12 samples, not 5; encode and decode need four entries. Both orders must then give each
    // output's range minimum, -3 and -4.
    const Case cases[] = {
        {"fewer samples than the grid", {1, 2, 3, 4, 5}, {3, 2}, {0, 10, 0, 10}, {}, {}},
        {"a grid size of 0", {1, 2, 3, 4}, {2, 0}, {0, 10, 0, 10}, {}, {}},
        {"a negative grid size", {1, 2, 3, 4}, {-2, -1}, {0, 10, 0, 10}, {}, {}},
        {"grid sizes missing", {1, 2, 3, 4}, {2}, {0, 10, 0, 10}, {}, {}},
        {"a short sample range", {1, 2, 3, 4}, {2, 1}, {0, 10, 0}, {}, {}},
        {"a short encode table", {1, 2, 3, 4}, {2, 1}, {0, 10, 0, 10}, {0, 1, 0}, {}},
        {"a short decode table", {1, 2, 3, 4}, {2, 1}, {0, 10, 0, 10}, {}, {0, 1}},
    };
    for (const Case& c : cases) {
        GSampledFunction f;
        f.SetDomain(MakeTable({0.0, 1.0, 0.0, 1.0}));
        f.SetRange(MakeTable({-3.0, 30.0, -4.0, 40.0}));
        GTable<int32_t> grid;
        for (int32_t s : c.grid)
            grid.Append(s);
        f.SetSamples(TableOf(c.samples), grid, TableOf(c.sampleRange));
        if (!c.encode.empty())
            f.SetEncode(TableOf(c.encode));
        if (!c.decode.empty())
            f.SetDecode(TableOf(c.decode));
        for (int32_t order : {1, 3}) {
            f.SetOrder(order);
            EXPECT_EQ(Evaluate(f, {0.5, 0.5}), (std::vector<double>{-3, -4})) << c.what << ", order " << order;
        }
    }
}

TEST(GSampledFunction, ConstantWithARangeOfNoWidth)
{
    // The range minimum equals its maximum; both orders must still return exactly 2.5 at grid
    // points and between them.
    const FormulaFunction constant({0, 1}, {2.5, 2.5}, [](const std::vector<double>&) {
        return std::vector<double>{2.5};
    });
    for (int32_t order : {1, 3}) {
        GSampledFunction f(constant, 5);
        f.SetOrder(order);
        for (double x : {0.0, 0.3, 1.0})
            EXPECT_EQ(Evaluate(f, {x}), std::vector<double>{2.5}) << "order " << order << " at " << x;
    }
}

TEST(GSampledFunction, TabulationWithoutARangeSpansTheValues)
{
    // With no range given, tabulation takes each output's minimum and maximum over the grid
    // points. x^2 over -1, 0, 1, 2 gives [0, 4], and -3x gives [-6, 3]; this becomes both the
    // range and the sample range.
    const FormulaFunction noRange({-1, 2}, 2, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] * x[0], -3 * x[0]};
    });
    const GSampledFunction f(noRange, 4);  // x = -1, 0, 1, 2
    EXPECT_EQ(ToVector(*f.GetRange()), (std::vector<double>{0, 4, -6, 3}));
    EXPECT_EQ(ToVector(f.GetSampleRange()), (std::vector<double>{0, 4, -6, 3}));
    EXPECT_NEAR(Evaluate(f, {2})[0], 4, 1e-14);
    EXPECT_NEAR(Evaluate(f, {-1})[1], 3, 1e-14);
}

TEST(GSampledFunction, ChainOfOneAndLongerChains)
{
    // A one-link chain must tabulate exactly like the single function. With two links the first
    // function's outputs feed the second, and the composed range is the last link's range.
    const FormulaFunction source = TwoByTwo();
    GTable<int32_t> sizes = MakeTable<int32_t>({3, 4});
    GTable<const GFunction*> one;
    one.Append(&source);
    const GSampledFunction chained(one, sizes);
    const GSampledFunction direct(source, sizes);
    EXPECT_EQ(ToVector(chained.GetSamples()), ToVector(direct.GetSamples()));
    EXPECT_EQ(ToVector(chained.GetDomain()), ToVector(direct.GetDomain()));
    EXPECT_EQ(ToVector(*chained.GetRange()), ToVector(*direct.GetRange()));

    // Two links: the sum and product fed into (u - v, 3).
    const FormulaFunction second({-2, 4, -2, 2}, {-10, 10, 0, 5}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] - x[1], 3};
    });
    GTable<const GFunction*> two;
    two.Append(&source);
    two.Append(&second);
    const GSampledFunction composed(two, sizes);
    EXPECT_EQ(ToVector(*composed.GetRange()), (std::vector<double>{-10, 10, 0, 5}));
    EXPECT_EQ(composed.GetSamples().GetCount(), 2 * 3 * 4);
    // Grid point (1, 1/3): x + 2y = 5/3, x * y = 1/3.
    const std::vector<double> got = Evaluate(composed, {1, 1.0 / 3});
    // The chain gives 5/3 - 1/3 = 4/3 for the first output, and the constant 3 exactly for the
    // second.
    EXPECT_NEAR(got[0], 4.0 / 3, 1e-14);
    EXPECT_EQ(got[1], 3);

    // An empty chain has no inputs and no outputs and evaluates to an empty table.
    GTable<const GFunction*> none;
    const GSampledFunction empty(none, sizes);
    EXPECT_EQ(empty.GetNumberOfInputValues(), 0);
    EXPECT_EQ(empty.GetNumberOfOutputValues(), 0);
    EXPECT_TRUE(Evaluate(empty, {}).empty());
}

TEST(GSampledFunction, CopiesAreIndependentValues)
{
    // The default encode is [0, 2] for three samples, so x = 0.25 maps to index 0.5, which gives
    // 5. The copy's reversed encode [2, 0] maps the same x to index 1.5, which gives 15.
    // Self-assignment must keep the value.
    GSampledFunction original = OneInput({0, 10, 20}, 1);
    original.GetEncode();  // the default exists in the original only
    GSampledFunction copy(original);
    EXPECT_EQ(Evaluate(copy, {0.25}), Evaluate(original, {0.25}));
    copy.SetEncode(MakeTable({2.0, 0.0}));
    EXPECT_DOUBLE_EQ(Evaluate(copy, {0.25})[0], 15);
    EXPECT_DOUBLE_EQ(Evaluate(original, {0.25})[0], 5);
    GSampledFunction assigned;
    assigned = copy;
    EXPECT_DOUBLE_EQ(Evaluate(assigned, {0.25})[0], 15);
    assigned = assigned;
    EXPECT_DOUBLE_EQ(Evaluate(assigned, {0.25})[0], 15);
    EXPECT_EQ(assigned.GetOrder(), 1);
}

// Collects every point the stepper yields, capped at 1000 points so that a stepper which never
// ends still stops; the stepper is passed by value.
std::vector<std::vector<double>> Walk(GDomainStepper stepper)
{
    std::vector<std::vector<double>> points;
    GTable<double> point = MakeTable({-9.0});
    while (stepper.GetNextValue(point) && points.size() < 1000)
        points.push_back(ToVector(point));
    return points;
}

TEST(GDomainStepper, WalksTheGridFirstDimensionFastest)
{
    // Three points over [0, 1] are 0, 0.5 and 1, both ends included; a table of counts gives a
    // separate count per dimension.
    EXPECT_EQ(Walk(GDomainStepper(MakeTable({0.0, 1.0}), 3)),
              (std::vector<std::vector<double>>{{0}, {0.5}, {1}}));
    const auto grid = Walk(GDomainStepper(MakeTable({0.0, 2.0, 10.0, 20.0}), MakeTable<uint32_t>({3, 2})));
    EXPECT_EQ(grid, (std::vector<std::vector<double>>{{0, 10}, {1, 10}, {2, 10}, {0, 20}, {1, 20}, {2, 20}}));
    // One point per dimension sits on the maximum.
    EXPECT_EQ(Walk(GDomainStepper(MakeTable({3.0, 5.0}), 1)), (std::vector<std::vector<double>>{{5}}));
    // The last point is the maximum exactly.
    const auto tenths = Walk(GDomainStepper(MakeTable({0.1, 0.7}), 7));
    ASSERT_EQ(tenths.size(), 7u);
    EXPECT_EQ(tenths.back()[0], 0.7);
}

TEST(GDomainStepper, EmptyGridsEnd)
{
    EXPECT_TRUE(Walk(GDomainStepper(MakeTable({0.0, 1.0}), 0)).empty());
    EXPECT_TRUE(Walk(GDomainStepper(MakeTable({0.0, 1.0, 0.0, 1.0}), MakeTable<uint32_t>({3, 0}))).empty());
    // No dimensions: one empty point, then the end.
    GDomainStepper none(GTable<double>(), 4);
    GTable<double> point = MakeTable({1.0});
    EXPECT_TRUE(none.GetNextValue(point));
    EXPECT_EQ(point.GetCount(), 0);
    EXPECT_FALSE(none.GetNextValue(point));
    EXPECT_FALSE(none.GetNextValue(point));
    // At the end the point is left alone.
    GDomainStepper one(MakeTable({0.0, 1.0}), 2);
    EXPECT_TRUE(one.GetNextValue(point));
    EXPECT_TRUE(one.GetNextValue(point));
    EXPECT_FALSE(one.GetNextValue(point));
    EXPECT_EQ(ToVector(point), std::vector<double>{1});
}

TEST(GDecoderEncoder, CodesAndValues)
{
    // Decode pairs are min, max per entry, with 8-bit codes up to 255. Code 3 in [0, 510] gives 6,
    // and code 255 in [-1, 254] gives 254; the third value has no pair and stays.
    const GDecoder decoder8(MakeTable({0.0, 510.0, -1.0, 254.0}), 8);
    EXPECT_EQ(decoder8.GetMaximumCode(), 255u);
    EXPECT_EQ(decoder8(255.0), 510.0);
    GTable<double> values = MakeTable({3.0, 255.0, 7.0});
    decoder8(values);
    EXPECT_EQ(ToVector(values), (std::vector<double>{6.0, 254.0, 7.0})) << "entries beyond the pairs stay";
    const GDecoder decoder32(MakeTable({0.0, 1.0}), 32);
    EXPECT_EQ(decoder32.GetMaximumCode(), 4294967295u);
    EXPECT_DOUBLE_EQ(decoder32(4294967295.0), 1.0);
    EXPECT_DOUBLE_EQ(decoder32(2147483647.5), 0.5);
    // Out-of-range bit counts are limited: 0 gives maximum code 1, and 40 gives the 32-bit
    // maximum.
    EXPECT_EQ(GDecoder(MakeTable({0.0, 1.0}), 0).GetMaximumCode(), 1u);
    EXPECT_EQ(GDecoder(MakeTable({0.0, 1.0}), 40).GetMaximumCode(), 4294967295u);

    // Encoding maps each pair onto [0, 255] and truncates. 17.9 in [0, 255] gives 17, and 15 in
    // [10, 20] gives 127.5, which becomes 127. The codes table is replaced: three 99s become two
    // codes.
    const GEncoder encoder8(MakeTable({0.0, 255.0, 10.0, 20.0}), 8);
    EXPECT_EQ(encoder8(17.9), 17u);
    GTable<uint32_t> codes = MakeTable<uint32_t>({99, 99, 99});
    encoder8(MakeTable({3.5, 15.0}), codes);
    EXPECT_EQ(ToVector(codes), (std::vector<uint32_t>{3, 127}));
    // Below the minimum the 64-bit truncation wraps: -1.5 -> -1 -> 2^32 - 1.
    EXPECT_EQ(encoder8(-1.5), 4294967295u);
    EXPECT_EQ(encoder8(256.0), 256u) << "no clamping above either";
    EXPECT_EQ(encoder8(std::nan("")), 0u);
    EXPECT_EQ(encoder8(1e30), 4294967295u) << "saturated to the 64-bit maximum";
    EXPECT_EQ(encoder8(-1e30), 0u) << "saturated to the 64-bit minimum";
    EXPECT_EQ(encoder8(4294967296.0 + 5), 5u) << "the low 32 bits";
    EXPECT_EQ(GEncoder(MakeTable({0.0, 1.0}), 32).GetMaximumCode(), 4294967295u);
    // Round trip through both at 16 bits.
    const GTable<double> range = MakeTable({-2.0, 6.0});
    const GEncoder encoder16(range, 16);
    const GDecoder decoder16(range, 16);
    // The 1e-9 nudge guards against truncation dropping a decoded value that lands a hair below
    // its code.
    for (uint32_t code : {0u, 1u, 12345u, 65535u})
        EXPECT_EQ(encoder16(decoder16(double(code)) + 1e-9), code);
}

}  // namespace
