#include "GRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GBuffer.h"

class GRangeTestAccess {
public:
    static bool CheckConsistency(const GRange& range) { return range.CheckConsistency(); }
    static int32_t End(const GRange& range, int32_t index) { return range.mEnds[index]; }
};

namespace {

using Sequences = std::vector<std::pair<int32_t, int32_t>>;  // start, end

const int32_t cLow = GRange::cOpenStart;
const int32_t cHigh = GRange::cOpenEnd;

Sequences Of(const GRange& range)
{
    Sequences result;
    for (int32_t i = 0; i < range.GetNumOfSequences(); ++i) {
        int32_t start = 0, length = 0;
        range.GetSequence(i, start, length);
        const int32_t end = GRangeTestAccess::End(range, i);
        // A length beyond 32 bits is shown as the largest one.
        EXPECT_EQ(length, std::min<int64_t>(int64_t(end) - start + 1, 2147483647));
        result.emplace_back(start, end);
    }
    EXPECT_TRUE(GRangeTestAccess::CheckConsistency(range));
    return result;
}

GRange Make(const Sequences& sequences)
{
    GRange range;
    for (const auto& s : sequences)
        range.AddRange(s.first, s.second);
    return range;
}

struct ParseCase {
    const char* text;
    int32_t result;
    Sequences expected;
};

TEST(GRange, ReadsTheTextForm)
{
    const ParseCase cases[] = {
        {"1-3,5", 0, {{1, 3}, {5, 5}}},
        {"5-1", 0, {{1, 5}}},
        {"3,1-2", 0, {{1, 3}}},
        {"-", 0, {{cLow, cHigh}}},
        {"5-", 0, {{5, cHigh}}},
        {"--5", 0, {{cLow, -5}}},
        {"-5", 0, {{-5, -5}}},
        {"-5-7", 0, {{-5, 7}}},
        {"-7--5", 0, {{-7, -5}}},
        {"3--2", 0, {{-2, 3}}},
        {" 1 \t- 3 ", 0, {{1, 3}}},
        {"-,7", 0, {{cLow, cHigh}}},
        {"5-,1", 0, {{1, 1}, {5, cHigh}}},
        {"10,8,6,4,2,9,7,5,3,1", 0, {{1, 10}}},
        {"007", 0, {{7, 7}}},
        // Numbers beyond 32 bits read as the largest one.
        {"99999999999", 0, {{2147483647, 2147483647}}},
        {"1-99999999999", 0, {{1, 2147483647}}},
        {"-99999999999", 0, {{-2147483647, -2147483647}}},
        {"2147483646-2147483647", 0, {{2147483646, 2147483647}}},
        // Syntax errors keep what was read before them.
        {"1,,2", 2, {{1, 1}}},
        {"1-3-5", 2, {{1, 3}}},
        {"1-3,", 2, {{1, 3}}},
        {",1", 2, {}},
        {"1--", 2, {}},
        {"---", 2, {}},
        {"", 2, {}},
        {" \t ", 2, {}},
    };
    for (const ParseCase& c : cases) {
        GRange range("17");
        EXPECT_EQ(range.Set(GBuffer(c.text)), c.result) << c.text;
        EXPECT_EQ(Of(range), c.expected) << c.text;
        EXPECT_EQ(Of(GRange(c.text)), c.expected) << c.text;
    }
}

TEST(GRange, BadCharacterChangesNothingButSelectAll)
{
    GRange range("4-6");
    EXPECT_EQ(range.Set(GBuffer("1;2")), 1);
    EXPECT_EQ(Of(range), (Sequences{{4, 6}}));
    range.SetSelectAll();
    EXPECT_EQ(range.Set(GBuffer("1.5")), 1);
    EXPECT_FALSE(range.IsSelectAll());
    EXPECT_EQ(Of(range), Sequences{});
}

struct AddCase {
    Sequences before;
    int32_t first, last;
    int32_t result;
    Sequences after;
};

TEST(GRange, AddingMergesAndJoins)
{
    const AddCase cases[] = {
        {{{1, 3}, {5, 10}}, 2, 6, 3, {{1, 10}}},
        {{{1, 3}, {5, 10}}, 12, 14, 1, {{1, 3}, {5, 10}, {12, 14}}},
        {{{1, 10}}, 11, 11, 1, {{1, 11}}},
        {{{1, 10}}, 4, 4, 0, {{1, 10}}},
        {{{1, 10}}, 0, 0, 1, {{0, 10}}},
        {{{1, 3}, {5, 10}}, 4, 4, 1, {{1, 10}}},
        {{{1, 3}, {7, 9}}, 5, 5, 1, {{1, 3}, {5, 5}, {7, 9}}},
        // first inside, last outside
        {{{1, 3}, {5, 6}, {9, 12}}, 2, 7, 3, {{1, 7}, {9, 12}}},
        {{{1, 3}, {5, 6}, {9, 12}}, 2, 8, 3, {{1, 12}}},
        // first outside, last inside
        {{{1, 3}, {5, 6}, {9, 12}}, 4, 10, 3, {{1, 12}}},
        {{{1, 2}, {5, 6}, {9, 12}}, 4, 10, 3, {{1, 2}, {4, 12}}},
        // neither inside, sequences swallowed
        {{{1, 2}, {5, 6}, {9, 12}}, 4, 13, 3, {{1, 2}, {4, 13}}},
        {{{5, 6}, {9, 10}}, 0, 20, 3, {{0, 20}}},
        // swapped ends
        {{{1, 2}}, 9, 7, 1, {{1, 2}, {7, 9}}},
        // open ends and the extremes
        {{{1, 2}}, cLow, 0, 1, {{cLow, 2}}},
        {{{cLow, -5}}, 10, cHigh, 1, {{cLow, -5}, {10, cHigh}}},
        {{{cLow, -5}, {10, cHigh}}, -4, 9, 1, {{cLow, cHigh}}},
        {{{2147483646, 2147483647}}, -2147483647 - 1, -2147483647 - 1, 1,
         {{-2147483647 - 1, -2147483647 - 1}, {2147483646, 2147483647}}},
    };
    for (const AddCase& c : cases) {
        GRange range = Make(c.before);
        EXPECT_EQ(range.AddRange(c.first, c.last), c.result) << c.first << ".." << c.last;
        EXPECT_EQ(Of(range), c.after) << c.first << ".." << c.last;
    }
}

TEST(GRange, AddingSeveral)
{
    GRange range;
    EXPECT_EQ(range.AddSequence(5, 3), 1);
    EXPECT_EQ(range.AddSequence(5, -3), 3);
    EXPECT_EQ(range.AddSequence(100, 0), 0);
    EXPECT_EQ(Of(range), (Sequences{{3, 7}}));
    EXPECT_EQ(range.AddSequence(2147483640, 100), 1);
    EXPECT_EQ(Of(range), (Sequences{{3, 7}, {2147483640, 2147483647}}));

    GTable<int32_t> numbers;
    for (int32_t n : {9, 8, 20, 8})
        numbers.Append(n);
    GRange fromTable;
    EXPECT_EQ(fromTable.Add(numbers), 1);  // single numbers only insert or join
    EXPECT_EQ(Of(fromTable), (Sequences{{8, 9}, {20, 20}}));

    GRange other = Make({{1, 2}, {30, 31}});
    EXPECT_EQ(fromTable.Add(other), 1);
    EXPECT_EQ(Of(fromTable), (Sequences{{1, 2}, {8, 9}, {20, 20}, {30, 31}}));
    EXPECT_EQ(fromTable.Add(fromTable), 0);
    other.SetSelectAll();
    EXPECT_EQ(fromTable.Add(other), 0);
    EXPECT_EQ(fromTable.GetNumOfSequences(), 4);
}

TEST(GRange, SelectAllHoldsEverythingAndAddsNothing)
{
    GRange range("1-3");
    range.SetSelectAll();
    EXPECT_TRUE(range.IsSelectAll());
    EXPECT_EQ(range.GetNumOfSequences(), 0);
    EXPECT_EQ(range.AddRange(5, 6), 0);
    EXPECT_EQ(range.Add(7), 0);
    EXPECT_EQ(range.GetNumOfSequences(), 0);
    EXPECT_EQ(range.GetCount(), 2147483647);
    EXPECT_TRUE(range.IsInRange(-2147483647 - 1));
    EXPECT_EQ(range.IsInRange(5, 9), GRange::cContained);
    EXPECT_EQ(range.GetNext(5), 6);
    EXPECT_EQ(range.GetPrevious(5), 4);
    EXPECT_EQ(range.GetNext(2147483647), 2147483647);
    EXPECT_EQ(range.GetPrevious(-2147483647 - 1), -2147483647 - 1);
    int32_t first = 0, last = 0;
    range.GetUnion(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_TRUE(range != GRange());
    range.Clear();
    EXPECT_FALSE(range.IsSelectAll());
    EXPECT_TRUE(range == GRange());
    EXPECT_TRUE(GRange::cEmptyRange == GRange());
}

TEST(GRange, Counting)
{
    EXPECT_EQ(GRange("1-3,5").GetCount(), 4);
    EXPECT_EQ(GRange("").GetCount(), 0);
    EXPECT_EQ(GRange("-5--1,1-5").GetCount(), 10);
    // The whole range has more members than a count can show.
    EXPECT_EQ(GRange("-").GetCount(), 2147483647);
    EXPECT_EQ(GRange("0-").GetCount(), 2147483647);
    EXPECT_EQ(GRange("1-").GetCount(), 2147483646);
}

TEST(GRange, SequencesAndMembership)
{
    const GRange range("1-3,7,10-12");
    int32_t start = -9, length = -9;
    range.GetSequence(3, start, length);
    range.GetSequence(-1, start, length);
    EXPECT_EQ(start, -9);
    EXPECT_EQ(length, -9);
    range.GetSequence(2, start, length);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 3);

    struct FindCase {
        int32_t value;
        bool inside;
        int32_t index;
    };
    const FindCase finds[] = {{0, false, 0}, {1, true, 0}, {3, true, 0}, {4, false, 1},
                              {7, true, 1},  {8, false, 2}, {12, true, 2}, {13, false, 3}};
    for (const FindCase& f : finds) {
        int32_t index = -1;
        EXPECT_EQ(range.FindSequence(f.value, index), f.inside) << f.value;
        EXPECT_EQ(index, f.index) << f.value;
        EXPECT_EQ(range.IsInRange(f.value), f.inside) << f.value;
    }
    EXPECT_EQ(range.IsInRange(1, 3), GRange::cEqual);
    EXPECT_EQ(range.IsInRange(10, 11), GRange::cContained);
    EXPECT_EQ(range.IsInRange(3, 7), GRange::cNotContained);
    EXPECT_EQ(range.IsInRange(7, 7), GRange::cEqual);
    int32_t first = 0, last = 0;
    range.GetUnion(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 12);
}

TEST(GRange, StepsToNextAndPreviousMember)
{
    const GRange range = Make({{1, 3}, {7, 7}});
    const std::pair<int32_t, int32_t> next[] = {{0, 1}, {2, 3}, {3, 7}, {5, 7}, {7, 7}, {-100, 1}, {100, 100}};
    for (const auto& n : next)
        EXPECT_EQ(range.GetNext(n.first), n.second) << n.first;
    const std::pair<int32_t, int32_t> previous[] = {{7, 3}, {2, 1}, {1, 1}, {10, 7}, {5, 3}, {-100, -100}};
    for (const auto& p : previous)
        EXPECT_EQ(range.GetPrevious(p.first), p.second) << p.first;
    EXPECT_EQ(GRange().GetNext(4), 4);
    EXPECT_EQ(GRange().GetPrevious(4), 4);
}

struct IntersectCase {
    Sequences a, b, expected;
};

TEST(GRange, Intersection)
{
    const IntersectCase cases[] = {
        {{{1, 5}, {8, 12}}, {{4, 9}}, {{4, 5}, {8, 9}}},
        {{{4, 9}}, {{1, 5}, {8, 12}}, {{4, 5}, {8, 9}}},
        {{{1, 10}, {20, 30}, {40, 50}}, {{5, 6}, {8, 25}, {45, 46}}, {{5, 6}, {8, 10}, {20, 25}, {45, 46}}},
        {{{1, 2}, {10, 12}}, {{3, 9}}, {}},
        {{{cLow, cHigh}}, {{-3, 3}, {100, 200}}, {{-3, 3}, {100, 200}}},
        {{{1, 5}}, {}, {}},
    };
    for (const IntersectCase& c : cases)
        EXPECT_EQ(Of(Make(c.a).GetIntersection(Make(c.b))), c.expected);
    GRange all;
    all.SetSelectAll();
    EXPECT_EQ(Of(Make({{1, 5}}).GetIntersection(all)), Sequences{});
    EXPECT_EQ(Of(all.GetIntersection(Make({{1, 5}}))), Sequences{});
}

TEST(GRange, SubsetOrder)
{
    const GRange small = Make({{1, 3}});
    EXPECT_EQ(small.PartialOrderLessThan(Make({{1, 5}})), GRange::cContained);
    EXPECT_EQ(small.PartialOrderLessThan(Make({{1, 3}})), GRange::cEqual);
    EXPECT_EQ(small.PartialOrderLessThan(Make({{2, 5}})), GRange::cNotContained);
    EXPECT_EQ(small.PartialOrderLessThan(Make({{1, 3}, {6, 8}})), GRange::cContained);
    EXPECT_EQ(Make({{1, 3}, {6, 8}}).PartialOrderLessThan(Make({{1, 3}, {6, 8}})), GRange::cEqual);
    EXPECT_EQ(GRange().PartialOrderLessThan(small), GRange::cContained);
    EXPECT_EQ(GRange().PartialOrderLessThan(GRange()), GRange::cEqual);
}

TEST(GRange, EqualityComparesFlagAndSequences)
{
    EXPECT_TRUE(GRange("1-3,5") == GRange("5,3,2,1"));
    EXPECT_TRUE(GRange("1-3,5") != GRange("1-3,6"));
    EXPECT_TRUE(GRange("1-3") != GRange("1-3,5"));
    GRange copy(GRange("1-3,5"));
    GRange assigned;
    assigned = copy;
    EXPECT_TRUE(assigned == copy);
    EXPECT_EQ(Of(assigned), (Sequences{{1, 3}, {5, 5}}));
}

}  // namespace

#include "StringTestSupport.h"

namespace {

using GRangeTextTest = StringsTest;

std::string Written(const GRange& range, int32_t offset = 0)
{
    GString out("left over");
    range.ToString(out, offset);
    return Text(out.GetBuffer(GASCIIEncoding::GetInstance()));
}

struct TextCase {
    const char* text;
    const char* written;
    const char* writtenWithOffset1;
};

// Reading and writing back: the writer gives the normal form of what it read.
TEST_F(GRangeTextTest, ReadsAndWritesTheTextForm)
{
    const TextCase cases[] = {
        {"1-3,5", "1-3,5", "2-4,6"},
        {"5-1", "1-5", "2-6"},
        {"3,1-2", "1-3", "2-4"},
        {"-", "-", "-"},
        {"5-", "5-", "6-"},
        {"--5", "--5", "--4"},
        {"-5", "-5", "-4"},
        {"-7--5,0", "-7--5,0", "-6--4,1"},
        // Open up to zero or beyond: no text of an open start says it.
        {"--0", "-2147483647-0", "-2147483646-1"},
        {"--0,1-5", "-2147483647-5", "-2147483646-6"},
        {"1 - 3", "1-3", "2-4"},
        {"\t1,\t3 ,5-6", "1,3,5-6", "2,4,6-7"},
        {"99999999999", "2147483647", "2147483648"},
        {"1-99999999999", "1-2147483647", "2-2147483648"},
        {"-99999999999", "-2147483647", "-2147483646"},
        {"2147483646", "2147483646", "2147483647"},
        {"1,,2", "1", "2"},
        {"1-3-5", "1-3", "2-4"},
        {"", "", ""},
    };
    for (const TextCase& c : cases) {
        const GRange range{GString(c.text)};
        EXPECT_EQ(Written(range), c.written) << c.text;
        EXPECT_EQ(Written(range, 1), c.writtenWithOffset1) << c.text;
        // What is written reads back as the same range.
        EXPECT_TRUE(GRange(GString(c.written)) == range) << c.text;
    }
}

TEST_F(GRangeTextTest, SetFromTextReportsLikeTheBytes)
{
    GRange range;
    EXPECT_EQ(range.Set(GString("1;2")), 1);
    EXPECT_EQ(range.Set(UnicodeString(u"1,\u00e9")), 1);
    EXPECT_EQ(range.Set(UnicodeString(u"4-6,8")), 0);
    EXPECT_EQ(Written(range), "4-6,8");
    EXPECT_EQ(range.Set(GString("")), 2);
}

TEST_F(GRangeTextTest, SeparatorsJoinersAndCompactForm)
{
    const GRange range("1-3,5,7-9");
    GString out;
    range.ToString(out, 0, GString("; "), GString(" to "));
    EXPECT_EQ(Text(out.GetBuffer(GASCIIEncoding::GetInstance())), "1 to 3; 5; 7 to 9");
    range.ToString(out, 10, GString(" "));
    EXPECT_EQ(Text(out.GetBuffer(GASCIIEncoding::GetInstance())), "11-13 15 17-19");

    struct CompactCase {
        const char* text;
        int32_t max;
        const char* written;
    };
    const CompactCase cases[] = {
        {"1-3,5,7-9", 2, "1...9"}, {"1-3,5,7-9", 3, "1-3,5,7-9"}, {"1-3,5,7-9", 0, "1...9"},
        {"-3,5,7-", 2, "-3..."},   {"--3,5,7-", 2, "..."},        {"--3,5,7-9", 1, "...9"},
        {"5", -1, "5"},            {"", -1, ""},                  {"", 0, ""},
    };
    for (const CompactCase& c : cases) {
        GString compact("left over");
        GRange(c.text).ToCompactString(compact, c.max);
        EXPECT_EQ(Text(compact.GetBuffer(GASCIIEncoding::GetInstance())), c.written) << c.text << " " << c.max;
    }
    GString compact;
    range.ToCompactString(compact, 1, GString(" .. "), 100);
    EXPECT_EQ(Text(compact.GetBuffer(GASCIIEncoding::GetInstance())), "101 .. 109");
    range.ToCompactString(compact, 5, GString(" .. "), 100, GString("|"));
    EXPECT_EQ(Text(compact.GetBuffer(GASCIIEncoding::GetInstance())), "101-103|105|107-109");
    range.ToCompactString(compact, 5, GString(" .. "), 0, GString("|"), GString(":"));
    EXPECT_EQ(Text(compact.GetBuffer(GASCIIEncoding::GetInstance())), "1:3|5|7:9");
}

TEST_F(GRangeTextTest, SelectAllWritesNothing)
{
    GRange range("1-3");
    range.SetSelectAll();
    EXPECT_EQ(Written(range), "");
    GString out("x");
    range.ToCompactString(out, 0);
    EXPECT_EQ(Text(out.GetBuffer(GASCIIEncoding::GetInstance())), "");
}

}  // namespace
