// The JBIG2 filter's own behaviour: the filter contract, the edge cases of
// segments and pages, the limits, and bitmap combination. Region codes come
// from the test encoder, whose streams jbig2dec checks in JBIG2OracleTest.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FilterHarness.h"
#include "GJBIG2Decode.h"
#include "GMemoryInStream.h"
#include "JBIG2Bitmap.h"
#include "JBIG2Fixtures.h"
#include "JBIG2Limits.h"
#include "CodecTestData.h"
#include "StreamTestSupport.h"

using namespace JBIG2TestEncoder;
using JBIG2Fixtures::Drawing;
using JBIG2Fixtures::FilterOutput;

namespace {

std::string Page(int32_t w, uint32_t h, int defaultPixel = 0, uint32_t striping = 0)
{
    return Segment(0, 48, {}, PageInformation(uint32_t(w), h, defaultPixel, striping));
}

std::string Region(uint32_t number, const Picture& p, int32_t x, int32_t y, int op = 0, int type = 38,
                   bool tpgdon = false)
{
    int at[8];
    NominalAt(0, at);
    return Segment(number, type, {}, GenericRegionData(p, x, y, op, 0, at, tpgdon));
}

// The filter's bytes for a picture: inverted, pad bits the inverse of the
// default pixel.
std::string Bytes(const Picture& p, int defaultPixel)
{
    std::string out;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t b = 0; b < (p.width + 7) / 8; ++b) {
            int byte = 0;
            for (int32_t x = b * 8; x < b * 8 + 8; ++x)
                byte = (byte << 1) | (x < p.width ? !p.Get(x, y) : !defaultPixel);
            out += char(byte);
        }
    return out;
}

// --- The filter contract -------------------------------------------------

GInStream* MakeFilter(GInStream* source, bool owned)
{
    return owned ? new GJBIG2Decode(source, nullptr) : new GJBIG2Decode(*source);
}

std::vector<FilterTest::FilterCase> ContractCases()
{
    std::vector<FilterTest::FilterCase> cases;
    for (int32_t width : {10, 333}) {
        FilterTest::FilterCase c;
        c.name = "Page" + std::to_string(width);
        c.data = [width] {
            const Picture p = Drawing(width, 170, uint32_t(width));
            return FilterTest::FilterData{Page(width, 170) + Region(1, p, 0, 0), Bytes(p, 0)};
        };
        c.make = MakeFilter;
        c.clone = FilterTest::CloneRule::Null;
        c.emptyRequestResult = 0;
        cases.push_back(c);
    }
    return cases;
}

FILTER_CONTRACT(JBIG2, ContractCases());

// --- The edge cases of the page and its segments -----------------------

struct EdgeCase {
    std::string name;
    std::string data;
    std::string expected;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<EdgeCase> EdgeCases()
{
    std::vector<EdgeCase> cases;
    const Picture small = Drawing(10, 3, 1);
    const Picture p = Drawing(31, 12, 2);
    const Picture q = Drawing(9, 7, 3);
    {
        Picture page(31, 20);
        Compose(page, p, 0, 0, 0);
        Compose(page, q, 20, 10, 2);
        cases.push_back({"TenByThreeGivesSixBytes", Page(10, 3) + Region(1, small, 0, 0), Bytes(small, 0)});
        cases.push_back({"NoPageInformationGivesNothing", Region(1, p, 0, 0), ""});
        cases.push_back({"DefaultPixelOneReadsAsZeroBytes", Page(21, 4, 1), std::string(12, '\0')});
        cases.push_back({"EndOfFileMidDataIsSkipped",
                         Page(31, 20) + Region(1, p, 0, 0) + Segment(2, 51, {}, "") + Region(3, q, 20, 10, 2),
                         Bytes(page, 0)});
        cases.push_back({"UnknownTypeSkipsItsFiveBytes",
                         Page(31, 20) + Region(1, p, 0, 0) + Segment(2, 33, {}, "\x01\x02\x03\x04\x05") +
                             Region(3, q, 20, 10, 2),
                         Bytes(page, 0)});
        // Junk after a region's code, within its length: the next header
        // comes after the junk.
        int at[8];
        NominalAt(0, at);
        cases.push_back({"NextHeaderFollowsTheSegmentData",
                         Page(31, 20) + Segment(1, 38, {}, GenericRegionData(p, 0, 0, 0, 0, at, false) + "junk\xFF\xAC!") +
                             Region(3, q, 20, 10, 2),
                         Bytes(page, 0)});
        const std::string whole = Page(31, 20) + Region(1, p, 0, 0);
        Picture first(31, 20);
        Compose(first, p, 0, 0, 0);
        const std::string next = Region(3, q, 20, 10, 2);
        cases.push_back({"HeaderCutAfterFlags", whole + next.substr(0, 5), Bytes(first, 0)});
        cases.push_back({"HeaderCutInReferredCount", whole + next.substr(0, 6).substr(0, 5), Bytes(first, 0)});
    }
    {
        // Height unknown, stripes of 64 rows; a region at y 100 of height 20
        // grows the page to 120 rows of the default pixel.
        Picture page(17, 120, 1);
        const Picture band = Drawing(17, 20, 4);
        Compose(page, band, 0, 100, 4);
        cases.push_back({"StripedPageGrowsTo120Rows", Page(17, 0xFFFFFFFF, 1, 0x8040) + Region(1, band, 0, 100, 4),
                         Bytes(page, 1)});
    }
    {
        // TPGDON with the first row typical: it stays 0, no pixel decoded.
        Picture tp = Drawing(23, 9, 5);
        for (int32_t x = 0; x < 23; ++x)
            tp.Set(x, 0, 0);
        cases.push_back({"TypicalFirstRowStaysZero", Page(23, 9) + Region(1, tp, 0, 0, 0, 38, true), Bytes(tp, 0)});
    }
    {
        // A refinement with two referred-to segments changes nothing.
        Picture page(31, 20);
        Compose(page, p, 0, 0, 0);
        const int at[4] = {-1, -1, -1, -1};
        int gat[8];
        NominalAt(0, gat);
        const std::string data = Page(31, 20) + Region(1, p, 0, 0) +
                                 Segment(2, 36, {}, GenericRegionData(q, 0, 0, 0, 0, gat, false)) +
                                 Segment(3, 36, {}, GenericRegionData(q, 0, 0, 0, 0, gat, false)) +
                                 Segment(4, 42, {2, 3}, RefinementRegionData(Drawing(31, 12, 9), p, 0, 0, 4, 0, at, false));
        cases.push_back({"RefinementWithTwoReferencesChangesNothing", data, Bytes(page, 0)});
        // A refinement of the page whose pixels equal the page's.
        cases.push_back({"PageRefinementToTheSamePixels",
                         Page(31, 20) + Region(1, p, 0, 0) +
                             Segment(2, 42, {}, RefinementRegionData(p, p, 0, 0, 4, 1, at, true)),
                         Bytes(page, 0)});
        // A referred-to segment that does not exist: the refinement is
        // abandoned.
        cases.push_back({"RefinementOfAMissingSegment",
                         Page(31, 20) + Region(1, p, 0, 0) +
                             Segment(2, 42, {7}, RefinementRegionData(q, q, 3, 3, 4, 1, at, false)),
                         Bytes(page, 0)});
    }
    return cases;
}

class JBIG2Edge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(JBIG2Edge, PageBytes)
{
    EXPECT_TRUE(StreamTest::SameBytes(FilterOutput(GetParam().data), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, JBIG2Edge, ::testing::ValuesIn(EdgeCases()),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

GBuffer* Buf(const std::string& s)
{
    return new GBuffer(reinterpret_cast<const unsigned char*>(s.data()), int32_t(s.size()));
}

TEST(JBIG2Decode, ReadOfNothingAndResetAfterTheEnd)
{
    const Picture p = Drawing(44, 30, 12);
    GMemoryInStream source(Buf(Page(44, 30) + Region(1, p, 0, 0)));
    GJBIG2Decode filter(source);
    GBuffer out("x");
    EXPECT_EQ(filter.Read(out, 0), 0);
    EXPECT_EQ(out.GetLength(), 0);
    const std::string first = CodecTest::Drain(filter, 100);
    EXPECT_EQ(first, Bytes(p, 0));
    EXPECT_EQ(filter.Read(out, 10), -1);
    filter.Reset();
    EXPECT_EQ(CodecTest::Drain(filter, 7), first);
}

TEST(JBIG2Decode, WithoutPageTheFirstReadEnds)
{
    GMemoryInStream source(Buf(Region(1, Drawing(8, 8, 1), 0, 0)));
    GJBIG2Decode filter(source);
    GBuffer out;
    EXPECT_EQ(filter.Read(out, 100), -1);
    EXPECT_EQ(out.GetLength(), 0);
}

// The pointer form with no globals owns the data and deletes it.
TEST(JBIG2Decode, PointerFormOwnsItsSources)
{
    int deletions = 0;
    const Picture p = Drawing(20, 5, 13);
    {
        GJBIG2Decode filter(new StreamTest::TrackedStream(Page(20, 5) + Region(1, p, 0, 0), &deletions), nullptr);
        EXPECT_EQ(CodecTest::Drain(filter), Bytes(p, 0));
    }
    EXPECT_EQ(deletions, 1);
    {
        StreamTest::TrackedStream borrowed(Page(20, 5) + Region(1, p, 0, 0), &deletions);
        {
            GJBIG2Decode filter(borrowed);
            EXPECT_EQ(CodecTest::Drain(filter), Bytes(p, 0));
        }
        EXPECT_EQ(deletions, 1);
    }
    {
        GJBIG2Decode filter(new StreamTest::TrackedStream(Page(20, 5) + Region(1, p, 0, 0), &deletions),
                            new StreamTest::TrackedStream(Segment(9, 62, {}, U32(0), true), &deletions));
        EXPECT_EQ(CodecTest::Drain(filter), Bytes(p, 0));
    }
    EXPECT_EQ(deletions, 4);
}

// Globals are read once; Reset decodes the page again from its first segment
// and finds the globals' intermediate region still there.
TEST(JBIG2Decode, GlobalsStayAcrossReset)
{
    const Picture reference = Drawing(25, 14, 14);
    const Picture target = Drawing(25, 14, 15);
    int gat[8];
    NominalAt(0, gat);
    const int at[4] = {-1, -1, -1, -1};
    int deletions = 0;
    auto* globals = new StreamTest::TrackedStream(
        Segment(1, 36, {}, GenericRegionData(reference, 0, 0, 0, 0, gat, false), true), &deletions);
    // The refinement refers to the global region, which then goes: a second
    // decoding finds it no longer and leaves the page empty.
    const std::string data = Page(40, 30) + Segment(2, 42, {1}, RefinementRegionData(target, reference, 5, 6, 0, 0, at, false));
    GJBIG2Decode filter(new StreamTest::TrackedStream(data, &deletions), globals);
    Picture page(40, 30);
    Compose(page, target, 5, 6, 0);
    EXPECT_EQ(CodecTest::Drain(filter), Bytes(page, 0));
    EXPECT_EQ(globals->resets, 1);
    filter.Reset();
    EXPECT_EQ(globals->resets, 1);
    EXPECT_EQ(CodecTest::Drain(filter), Bytes(Picture(40, 30), 0));
}

// --- Limits ---------------------------------------------------------------

class JBIG2LimitsTest : public ::testing::Test {
protected:
    void TearDown() override { JBIG2Limits::Restore(); }
};

TEST_F(JBIG2LimitsTest, RegionOverThePixelLimitIsAbandoned)
{
    const Picture big = Drawing(40, 30, 16);
    const Picture small = Drawing(10, 10, 17);
    const std::string data = Page(40, 30) + Region(1, big, 0, 0) + Region(2, small, 3, 3, 2);
    Picture both(40, 30);
    Compose(both, big, 0, 0, 0);
    Compose(both, small, 3, 3, 2);
    EXPECT_EQ(FilterOutput(data), Bytes(both, 0));
    JBIG2Limits::SetMaxPixels(1200);  // the page fits exactly, the big region too
    EXPECT_EQ(FilterOutput(data), Bytes(both, 0));
    JBIG2Limits::SetMaxPixels(1199);  // no page at all
    EXPECT_EQ(FilterOutput(data), "");
    JBIG2Limits::Restore();
    JBIG2Limits::SetMaxSide(39);  // the page's width is over: no page
    EXPECT_EQ(FilterOutput(data), "");
    JBIG2Limits::Restore();
    // A region wider than allowed is passed over; the next one still comes.
    JBIG2Limits::SetMaxPixels(1200);
    const Picture wide = Drawing(41, 30, 18);
    Picture onlySmall(40, 30);
    Compose(onlySmall, small, 3, 3, 2);
    EXPECT_EQ(FilterOutput(Page(40, 30) + Region(1, wide, 0, 0) + Region(2, small, 3, 3, 2)), Bytes(onlySmall, 0));
}

TEST_F(JBIG2LimitsTest, ReferredCountOverTheLimitEndsReading)
{
    const Picture p = Drawing(20, 10, 19);
    const Picture q = Drawing(6, 6, 20);
    // Segment 2 refers to five segments (the long form); segment 3 follows.
    std::string refs = Segment(2, 62, {0, 0, 0, 0, 1}, U32(0));
    const std::string data = Page(20, 10) + Region(1, p, 0, 0) + refs + Region(3, q, 1, 1, 2);
    Picture both(20, 10);
    Compose(both, p, 0, 0, 0);
    Compose(both, q, 1, 1, 2);
    EXPECT_EQ(FilterOutput(data), Bytes(both, 0));
    JBIG2Limits::SetMaxReferredSegments(4);
    Picture first(20, 10);
    Compose(first, p, 0, 0, 0);
    EXPECT_EQ(FilterOutput(data), Bytes(first, 0));
}

// --- Combination -------------------------------------------------------

// A bitmap from a picture.
std::unique_ptr<JBIG2Bitmap> ToBitmap(const Picture& p)
{
    auto b = std::make_unique<JBIG2Bitmap>(0, p.width, p.height);
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            b->SetPixel(x, y, p.Get(x, y));
    return b;
}

// Every operator at offsets across every edge, against the pixel model;
// pad bits stay as they were (1 here).
TEST(JBIG2Bitmap, CombineClipsAndKeepsPadBits)
{
    const Picture dest = Drawing(29, 17, 21);
    const Picture src = Drawing(13, 9, 22);
    const int64_t offsets[][2] = {{-3, 0}, {-12, -8}, {0, -3}, {20, 10}, {28, 16}, {5, 4}, {-13, 0}, {29, 0}};
    for (int op = 0; op < 8; ++op)
        for (const auto& o : offsets) {
            auto d = ToBitmap(dest);
            for (int32_t y = 0; y < 17; ++y)
                d->Row(y)[3] |= 0x07;  // pad bits of the 29-pixel rows
            auto s = ToBitmap(src);
            d->Combine(*s, o[0], o[1], op);
            Picture expected = dest;
            if (op < 5)
                Compose(expected, src, o[0], o[1], op);
            for (int32_t y = 0; y < 17; ++y) {
                for (int32_t x = 0; x < 29; ++x)
                    ASSERT_EQ(d->GetPixel(x, y), expected.Get(x, y)) << op << " at " << o[0] << "," << o[1];
                ASSERT_EQ(d->Row(y)[3] & 0x07, 0x07) << "pad bits, op " << op;
            }
        }
}

// Wide sources at every bit shift, inside and across the edges, against the
// pixel model.
TEST(JBIG2Bitmap, CombineWideSourcesAtEveryShift)
{
    const Picture dest = Drawing(100, 9, 23);
    const Picture src = Drawing(77, 6, 24);
    for (int op = 0; op < 5; ++op)
        for (int64_t x = -20; x <= 40; ++x) {
            auto d = ToBitmap(dest);
            d->Combine(*ToBitmap(src), x, 2, op);
            Picture expected = dest;
            Compose(expected, src, x, 2, op);
            for (int32_t y = 0; y < 9; ++y)
                for (int32_t i = 0; i < 100; ++i)
                    ASSERT_EQ(d->GetPixel(i, y), expected.Get(i, y)) << op << " at " << x;
        }
}

// Operator 4 at x -3: the page's pixels from 0 take the region's from 3.
TEST(JBIG2Bitmap, ReplaceAtMinusThree)
{
    JBIG2Bitmap page(0, 16, 1);
    page.Fill(1);
    JBIG2Bitmap region(0, 8, 1);
    region.Row(0)[0] = 0x35;  // 0011 0101
    page.Combine(region, -3, 0, 4);
    EXPECT_EQ(page.Row(0)[0], 0xAF);  // 10101 then the page's 111
    EXPECT_EQ(page.Row(0)[1], 0xFF);
}

TEST(JBIG2Bitmap, ExtractReadsZeroOutside)
{
    const Picture src = Drawing(21, 11, 23);
    auto b = ToBitmap(src);
    b->Row(0)[2] |= 0x07;  // pad bits that must not show
    for (const auto& o : std::vector<std::pair<int, int>>{{-4, -2}, {15, 6}, {0, 0}, {-30, 0}}) {
        auto part = b->Extract(o.first, o.second, 12, 7);
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 12; ++x)
                ASSERT_EQ(part->GetPixel(x, y), src.Get(x + o.first, y + o.second));
        for (int32_t y = 0; y < 7; ++y)
            EXPECT_EQ(part->Row(y)[1] & 0x0F, 0);
    }
}

TEST(JBIG2Bitmap, GrowAndDuplicate)
{
    JBIG2Bitmap b(0, 12, 2);
    b.SetPixel(3, 0, 1);
    b.DuplicateRow(1);
    EXPECT_EQ(b.GetPixel(3, 1), 1);
    b.Grow(5, 1);
    EXPECT_EQ(b.GetHeight(), 5);
    EXPECT_EQ(b.Row(4)[0], 0xFF);
    EXPECT_EQ(b.GetPixel(3, 0), 1);
    b.Grow(3, 0);
    EXPECT_EQ(b.GetHeight(), 5);
}

}  // namespace
