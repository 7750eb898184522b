/*
 * Checks functions built from other functions. A pair feeds one function's output into a second
 * function. An adapter joins shading functions into one function with several outputs. A composer
 * tabulates the second function of the first over a grid of inputs. Inputs come from sampled and
 * formula functions, every evaluation goes through the Evaluate helper, and the checks cover
 * counts, domain and range pointers, copy, assignment and empty input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GFunctionComposer.h"
#include "GFunctionPair.h"
#include "GSampledFunction.h"
#include "GShadingFunctionAdapter.h"
#include "TestFunctions.h"

namespace {

// Seeds the output table with a stale -777, so each expected result also shows that
// GetOutputValues replaces the table's contents rather than appending to them. The empty adapter
// case relies on this when it expects an empty vector.
std::vector<double> Evaluate(const GFunction& f, std::initializer_list<double> in)
{
    GTable<double> out;
    out.Append(-777);
    f.GetOutputValues(MakeTable(in), out);
    return ToVector(out);
}

// The base output-count slot refuses any change, and the count of 1 survives both copy
// construction and assignment.
TEST(GFunction, BaseSlotsRefuseAChangeOfOutputs)
{
    PlainFunction f;
    EXPECT_FALSE(f.CanSetNumberOfOutputValues(3));
    EXPECT_FALSE(f.SetNumberOfOutputValues(3));
    EXPECT_EQ(f.GetNumberOfOutputValues(), 1);
    PlainFunction copy(f);
    copy = f;
    EXPECT_EQ(copy.GetNumberOfOutputValues(), 1);
}

// The pair test relies on this five-sample table giving back a + b x between its samples to within
// 1e-14.
GSampledFunction Line(double lo, double hi, double a, double b, std::initializer_list<double> range)
{
    // a + b x tabulated on [lo, hi].
    const FormulaFunction f({lo, hi}, range, [a, b](const std::vector<double>& x) {
        return std::vector<double>{a + b * x[0]};
    });
    return GSampledFunction(f, 5);
}

TEST(GFunctionPair, FeedsTheFirstIntoTheSecond)
{
    const GSampledFunction first = Line(0, 1, 1, 2, {1, 3});     // 1 + 2x on [0, 1]
    const GSampledFunction second = Line(1, 3, 0, -1, {-3, -1});  // -x on [1, 3]
    const GFunctionPair pair(&first, &second);
    EXPECT_EQ(pair.GetFunction1(), &first);
    EXPECT_EQ(pair.GetFunction2(), &second);
    // 0.25 goes through 1 + 2x to 1.5, and then through -x to -1.5.
    EXPECT_NEAR(Evaluate(pair, {0.25})[0], -1.5, 1e-14);
    // The pair reports the first function's domain by address and the second function's range
    // pointer. With one input and one output there are two domain elements and two range elements.
    EXPECT_EQ(&pair.GetDomain(), &first.GetDomain());
    EXPECT_EQ(pair.GetRange(), second.GetRange());
    EXPECT_EQ(pair.GetNumberOfInputValues(), 1);
    EXPECT_EQ(pair.GetNumberOfOutputValues(), 1);
    EXPECT_EQ(pair.GetNrDomainElements(), 2);
    EXPECT_EQ(pair.GetNrRangeElements(), 2);
    // No range in the second: none in the pair.
    const FormulaFunction noRange({0, 10}, 1, [](const std::vector<double>& x) { return x; });
    const GFunctionPair open(&first, &noRange);
    EXPECT_EQ(open.GetRange(), nullptr);
    // Copy construction, then assignment: the assigned pair takes the other pair's second
    // function.
    GFunctionPair copy(open);
    copy = pair;
    EXPECT_EQ(copy.GetFunction2(), &second);
}

TEST(GShadingFunctionAdapter, CasesOfThePdfShadingConvention)
{
    FormulaFunction red({0, 1}, {0, 1}, [](const std::vector<double>& x) { return std::vector<double>{x[0]}; });
    FormulaFunction green({0, 1}, {0, 1}, [](const std::vector<double>& x) { return std::vector<double>{1 - x[0]}; });
    FormulaFunction blue({0, 1}, {0, 1}, [](const std::vector<double>&) { return std::vector<double>{0.5}; });
    FormulaFunction rgb({-1, 2}, {0, 1, 0, 2, 0, 3}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0], 2 * x[0], 3 * x[0]};
    });

    GTable<GFunction*> three;
    three.Append(&red);
    three.Append(&green);
    three.Append(&blue);
    // Three one-output functions make one adapter with three outputs and 3 x 2 = 6 range elements.
    // The adapter has no range pointer of its own even though each part has a range, and its
    // domain reads [0, 1].
    GShadingFunctionAdapter split(three);
    EXPECT_EQ(split.GetNumberOfInputValues(), 1);
    EXPECT_EQ(split.GetNumberOfOutputValues(), 3);
    EXPECT_EQ(split.GetNrDomainElements(), 2);
    EXPECT_EQ(split.GetNrRangeElements(), 6);
    EXPECT_EQ(split.GetRange(), nullptr);
    EXPECT_EQ(ToVector(split.GetDomain()), (std::vector<double>{0, 1}));
    // At 0.25 the parts give 0.25, 1 - 0.25 = 0.75 and the constant 0.5, in table order.
    EXPECT_EQ(Evaluate(split, {0.25}), (std::vector<double>{0.25, 0.75, 0.5}));

    GTable<GFunction*> single;
    single.Append(&rgb);
    // A single function keeps its three outputs and shares its range pointer, so 0.5 maps to 0.5,
    // 1 and 1.5.
    GShadingFunctionAdapter whole(single);
    EXPECT_EQ(whole.GetNumberOfOutputValues(), 3);
    EXPECT_EQ(whole.GetRange(), rgb.GetRange());
    EXPECT_EQ(ToVector(whole.GetDomain()), (std::vector<double>{-1, 2}));
    EXPECT_EQ(Evaluate(whole, {0.5}), (std::vector<double>{0.5, 1, 1.5}));

    // The domain is a copy taken at construction.
    EXPECT_NE(&whole.GetDomain(), &rgb.GetDomain());
    // A copy keeps the source's range pointer. Assigning the three-part adapter then brings in its
    // count of 3 and its missing range.
    GShadingFunctionAdapter copy(whole);
    EXPECT_EQ(copy.GetRange(), rgb.GetRange());
    copy = split;
    EXPECT_EQ(copy.GetNumberOfOutputValues(), 3);
    EXPECT_EQ(copy.GetRange(), nullptr);

    GTable<GFunction*> none;
    // With no functions every count is zero and the domain is empty. Evaluation leaves the output
    // empty, with the -777 seed cleared, and no output count can be set.
    GShadingFunctionAdapter empty(none);
    EXPECT_EQ(empty.GetNumberOfInputValues(), 0);
    EXPECT_EQ(empty.GetNumberOfOutputValues(), 0);
    EXPECT_EQ(empty.GetDomain().GetCount(), 0);
    EXPECT_EQ(empty.GetRange(), nullptr);
    EXPECT_TRUE(Evaluate(empty, {0.5}).empty());
    EXPECT_FALSE(empty.CanSetNumberOfOutputValues(1));
    EXPECT_FALSE(empty.SetNumberOfOutputValues(1));
    // Emptied through its own table.
    split.GetFunctions().RemoveAll();
    // GetFunctions hands out the adapter's own table, and emptying that table drops both counts to
    // zero straight away.
    EXPECT_EQ(split.GetNumberOfInputValues(), 0);
    EXPECT_EQ(split.GetNumberOfOutputValues(), 0);
}

TEST(GShadingFunctionAdapter, OutputCountChangesGoToTheLastFunction)
{
    FormulaFunction first({0, 1}, {0, 1}, [](const std::vector<double>& x) { return x; });
    FormulaFunction last({0, 1}, {0, 1}, [](const std::vector<double>& x) { return x; });
    GTable<GFunction*> two;
    two.Append(&first);
    two.Append(&last);
    // Two one-output functions give two outputs. Asking for 4 asks only the last function, for 4 -
    // 2 + 1 = 3. That request is made once by CanSet and once by Set, so Asked records {3, 3} and
    // the first function is never asked.
    GShadingFunctionAdapter adapter(two);
    // Functions that refuse: false, nothing changes.
    EXPECT_FALSE(adapter.CanSetNumberOfOutputValues(4));
    EXPECT_FALSE(adapter.SetNumberOfOutputValues(4));
    EXPECT_EQ(last.GetNumberOfOutputValues(), 1);
    EXPECT_EQ(last.Asked(), (std::vector<int32_t>{3, 3})) << "n - count + 1 asked of the last";
    EXPECT_TRUE(first.Asked().empty());
    // Once the last function accepts counts from 1, the change to 4 succeeds: the last function
    // now gives 3, the first keeps 1, and 3 + 1 = 4.
    last.AcceptOutputCountsFrom(1);
    EXPECT_TRUE(adapter.SetNumberOfOutputValues(4));
    EXPECT_EQ(last.GetNumberOfOutputValues(), 3);
    EXPECT_EQ(first.GetNumberOfOutputValues(), 1);
}

TEST(GFunctionComposer, TabulatesTheSecondOfTheFirstOverTheGrid)
{
    EXPECT_EQ(GFunctionComposer::cPrecision, 15u);
    const FormulaFunction f1({2, 5}, {0, 100}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] * x[0]};
    });
    const FormulaFunction f2({0, 100}, {0, 200, 0, 1}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] + 1, 0.5};
    });
    // With 2 points per input, the grid over [2, 5] is 2 and 5. f1 turns these into 4 and 25, and
    // f2 into 5 and 26, each paired with its constant 0.5. The {9} entry placed in out beforehand
    // is gone.
    const GFunctionComposer composer(&f1, &f2, 2);
    GTable<GTable<double>> out;
    out.Append(MakeTable({9.0}));
    composer.GetInterpollatedValues(out);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(ToVector(out[0]), (std::vector<double>{5, 0.5}));
    EXPECT_EQ(ToVector(out[1]), (std::vector<double>{26, 0.5}));

    const FormulaFunction plane({0, 1, 0, 2}, {0, 10}, [](const std::vector<double>& x) {
        return std::vector<double>{x[0] + 10 * x[1]};
    });
    const FormulaFunction twice({0, 30}, {0, 60}, [](const std::vector<double>& x) {
        return std::vector<double>{2 * x[0]};
    });
    // Three points per input over [0, 1] x [0, 2] give x in {0, 0.5, 1} and y in {0, 1, 2}.
    // twice(x + 10 y) lists the first input fastest: 0, 1, 2, then 20, 21, 22, then 40, 41, 42.
    GFunctionComposer grid(&plane, &twice, 3);
    GFunctionComposer assigned(&f1, &f2, 7);
    // Assignment takes the grid composer's functions and its count of 3, and the 7 plays no part
    // in the result.
    assigned = grid;
    assigned.GetInterpollatedValues(out);
    std::vector<double> values;
    for (int32_t i = 0; i < out.GetCount(); ++i)
        values.push_back(out[i][0]);
    EXPECT_EQ(values, (std::vector<double>{0, 1, 2, 20, 21, 22, 40, 41, 42}));
}

}  // namespace
