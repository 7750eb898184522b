// Symbol dictionaries and text regions at their edges, over their limits and
// damaged: each case's page is compared with the page it must give.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "GMemoryException.h"
#include "JBIG2Fixtures.h"
#include "JBIG2Limits.h"
#include "JBIG2SymbolEncoder.h"
#include "TestChild.h"

using namespace JBIG2TestEncoder;

namespace {

const int32_t cW = 40;
const int32_t cH = 30;

std::string Page()
{
    return Segment(0, 48, {}, PageInformation(cW, cH, 0));
}

Picture Solid(int32_t w, int32_t h)
{
    return Picture(w, h, 1);
}

// Three glyphs of different heights, and a fourth of the first's height.
std::vector<Picture> Three()
{
    Picture a = JBIG2Fixtures::Drawing(5, 4, 1), b = JBIG2Fixtures::Drawing(6, 7, 2), c = JBIG2Fixtures::Drawing(4, 9, 3);
    a.Set(0, 0, 1);
    b.Set(1, 1, 1);
    c.Set(2, 2, 1);
    return {a, b, c};
}

std::vector<NewSymbol> AsNew(const std::vector<Picture>& pictures)
{
    std::vector<NewSymbol> out;
    for (const Picture& p : pictures) {
        NewSymbol s;
        s.bitmap = p;
        out.push_back(s);
    }
    return out;
}

Instance At(uint32_t id, int64_t x, int64_t y)
{
    Instance in;
    in.id = id;
    in.x = x;
    in.y = y;
    return in;
}

TextRegionCoding Whole()
{
    TextRegionCoding t;
    t.width = cW;
    t.height = cH;
    return t;
}

const std::vector<Instance> cOneOfEach = {At(0, 1, 1), At(1, 10, 3), At(2, 20, 2)};

struct Case {
    std::string name;
    std::string data;
    Picture expected;
};

// A page with a dictionary (segment 1) and a text region over the page
// (segment 2) referring to it; `region` gets the region as the encoder
// composed it.
std::string DictAndRegion(const SymbolDictCoding& dc, std::vector<NewSymbol> symbols, const TextRegionCoding& tc,
                          const std::vector<Picture>& regionSymbols, const std::vector<Instance>& instances,
                          Picture* region = nullptr)
{
    return Page() + Segment(1, 0, {}, SymbolDictData(dc, {}, symbols)) +
           Segment(2, 6, {1}, TextRegionData(tc, 0, 0, 0, regionSymbols, instances, region));
}

std::vector<Case> EdgeCases()
{
    std::vector<Case> cases;
    const std::vector<Picture> three = Three();
    const Picture blank(cW, cH);
    {
        // All of 3 new symbols exported as runs 0 then 3, in their order.
        SymbolDictCoding dc;
        dc.exportRuns = {0, 3};
        Picture region;
        const std::string data = DictAndRegion(dc, AsNew(three), Whole(), three, cOneOfEach, &region);
        cases.push_back({"ExportAllThreeAsRunsZeroThenThree", data, region});
    }
    {
        SymbolDictCoding dc;
        dc.exportRuns = {1, 2};
        std::vector<Picture> last2 = {three[1], three[2]};
        Picture region;
        const std::string data = DictAndRegion(dc, AsNew(three), Whole(), last2, {At(0, 3, 3), At(1, 12, 5)}, &region);
        cases.push_back({"ExportTheLastTwoOfThree", data, region});
    }
    {
        // A 5-row symbol at T = 10 from the bottom-left corner.
        TextRegionCoding tc = Whole();
        tc.corner = 0;
        Picture expected(cW, cH);
        for (int32_t y = 6; y <= 10; ++y)
            for (int32_t x = 4; x < 7; ++x)
                expected.Set(x, y, 1);
        const std::vector<Picture> s = {Solid(3, 5)};
        cases.push_back({"BottomLeftAtT10CoversRows6To10", DictAndRegion(SymbolDictCoding(), AsNew(s), tc, s, {At(0, 4, 6)}),
                         expected});
    }
    {
        // An identifier past the symbol count, after two good instances.
        std::vector<Picture> four = three;
        four.push_back(Solid(2, 2));
        cases.push_back({"IdentifierPastTheCountPlacesNothing",
                         DictAndRegion(SymbolDictCoding(), AsNew(three), Whole(), four,
                                       {At(0, 1, 1), At(1, 10, 3), At(3, 20, 2)}),
                         blank});
    }
    {
        SymbolDictCoding dc;
        dc.announcedExports = 2;
        cases.push_back({"MoreExportsThanAnnouncedDropsTheDictionary",
                         DictAndRegion(dc, AsNew(three), Whole(), three, cOneOfEach), blank});
    }
    {
        SymbolDictCoding dc;
        dc.exportRuns = {0, 4};
        cases.push_back({"ExportRunsPastTheSymbolsDropTheDictionary",
                         DictAndRegion(dc, AsNew(three), Whole(), three, cOneOfEach), blank});
    }
    {
        // A first height class of -1.
        MQEncoder enc;
        IntegerStats stats(0);
        enc.EncodeInteger(stats.dh, -1);
        enc.EncodeInteger(stats.dw, 2);
        enc.EncodeInteger(stats.dw, 0, true);
        enc.EncodeInteger(stats.ex, 0);
        enc.EncodeInteger(stats.ex, 1);
        const std::string dict = U16(0) + std::string("\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", 8) + U32(1) + U32(1) + enc.Finish();
        const std::vector<Picture> s = {Solid(2, 1)};
        cases.push_back({"NegativeClassHeightDropsTheDictionary",
                         Page() + Segment(1, 0, {}, dict) + Segment(2, 6, {1}, TextRegionData(Whole(), 0, 0, 0, s, {At(0, 3, 3)})),
                         blank});
    }
    {
        // Symbols without pixels: width 0, and a class of height 0.
        const std::vector<Picture> s = {Picture(4, 0), Picture(0, 5), three[1]};
        Picture region;
        const std::string data =
            DictAndRegion(SymbolDictCoding(), AsNew(s), Whole(), s, {At(0, 2, 2), At(1, 7, 2), At(2, 9, 4)}, &region);
        cases.push_back({"EmptySymbols", data, region});
    }
    {
        // Five instances in one strip coded, three announced: the strip
        // stops at the count.
        TextRegionCoding tc = Whole();
        tc.announcedInstances = 3;
        const std::vector<Instance> five = {At(0, 1, 5), At(1, 8, 5), At(2, 16, 5), At(0, 24, 5), At(1, 30, 5)};
        Picture expected(cW, cH);
        for (size_t i = 0; i < 3; ++i)
            Compose(expected, three[five[i].id], five[i].x, five[i].y, 0);
        cases.push_back({"InstanceCountReachedEndsTheStrip", DictAndRegion(SymbolDictCoding(), AsNew(three), tc, three, five),
                         expected});
    }
    {
        // A region referring to itself and to a later dictionary has no
        // symbols; the later region finds it.
        Picture region;
        std::vector<NewSymbol> symbols = AsNew(three);
        const std::string later = TextRegionData(Whole(), 0, 0, 0, three, cOneOfEach, &region);
        const std::string data = Page() + Segment(2, 6, {2, 7}, TextRegionData(Whole(), 0, 0, 0, three, cOneOfEach)) +
                                 Segment(7, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols)) +
                                 Segment(8, 6, {7}, later);
        cases.push_back({"RegionReferringToItselfAndLater", data, region});
    }
    {
        // A dictionary referring to itself has no input symbols.
        std::vector<NewSymbol> symbols = AsNew(three);
        Picture region;
        const std::string data = Page() + Segment(1, 0, {1}, SymbolDictData(SymbolDictCoding(), {}, symbols)) +
                                 Segment(2, 6, {1}, TextRegionData(Whole(), 0, 0, 0, three, cOneOfEach, &region));
        cases.push_back({"DictionaryReferringToItself", data, region});
    }
    // Identifier tables written by hand: run code 32 with 3 (262) after a
    // length 5 gives 6 more lengths of 5, or fewer at the last symbol; a
    // repeat before any length ends the segment.
    for (size_t count : {7u, 4u, 0u}) {
        std::vector<Picture> glyphs;
        for (size_t i = 0; i < std::max<size_t>(count, 4); ++i) {
            Picture g = JBIG2Fixtures::Drawing(3 + int32_t(i % 3), 5, uint32_t(20 + i));
            g.Set(0, 0, 1);
            glyphs.push_back(g);
        }
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const Picture& a, const Picture& b) { return a.width < b.width; });
        SymbolDictCoding dc;
        dc.huffman = true;
        std::vector<NewSymbol> symbols = AsNew(glyphs);
        TextRegionCoding tc = Whole();
        tc.huffman = true;
        const bool repeatFirst = count == 0;
        tc.idTable = [repeatFirst](HuffBits& out, size_t n) {
            // Run codes 5 and 32 of length 1 ("0" and "1"), the rest unused.
            for (int k = 0; k < 35; ++k)
                out.Add(k == 5 || k == 32 ? 1 : 0, 4);
            if (!repeatFirst)
                out.AddCode("0");
            out.AddCode("1");
            out.Add(3, 2);
            out.Align();
            HuffCode id;
            for (size_t i = 0; i < n; ++i) {
                std::string code;
                for (int b = 4; b >= 0; --b)
                    code += char('0' + ((i >> b) & 1));
                id.lines.push_back({code, 0, int64_t(i)});
            }
            return id;
        };
        std::vector<Instance> placed;
        for (uint32_t i = 0; i < glyphs.size(); ++i)
            placed.push_back(At(i, 1 + int64_t(i) * 6, 3 + int64_t(i) * 3));
        Picture region;
        const std::string data = Page() + Segment(1, 0, {}, SymbolDictData(dc, {}, symbols)) +
                                 Segment(2, 6, {1}, TextRegionData(tc, 0, 0, 0, glyphs, placed, &region));
        cases.push_back({count == 7 ? "RunCode262AfterLength5" : count == 4 ? "RunCode262AtTheLastSymbol"
                                                                            : "RepeatCodeBeforeAnyLength",
                         data, repeatFirst ? blank : region});
    }
    return cases;
}

class JBIG2SymbolEdge : public ::testing::TestWithParam<Case> {};

TEST_P(JBIG2SymbolEdge, PageIsAsExpected)
{
    const Case& c = GetParam();
    const std::string out = JBIG2Fixtures::FilterOutput(c.data);
    ASSERT_EQ(out.size(), size_t(cH) * size_t((cW + 7) / 8));
    EXPECT_TRUE(FromFilterOutput(out, cW, cH) == c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, JBIG2SymbolEdge, ::testing::ValuesIn(EdgeCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Strip size 1 reads no CURT bits: a region coded with strips of 2 (every
// CURT 0, coded) decodes to another page once its flags say 1.
TEST(JBIG2SymbolEdgeStrips, StripSizeOneReadsNoCurtBits)
{
    const std::vector<Picture> three = Three();
    TextRegionCoding tc = Whole();
    tc.logStrips = 1;
    const std::vector<Instance> even = {At(0, 1, 2), At(1, 10, 4), At(2, 20, 8), At(0, 30, 14)};
    Picture region;
    std::string text = TextRegionData(tc, 0, 0, 0, three, even, &region);
    std::vector<NewSymbol> symbols = AsNew(three);
    const std::string dict = Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols));
    EXPECT_TRUE(FromFilterOutput(JBIG2Fixtures::FilterOutput(Page() + dict + Segment(2, 6, {1}, text)), cW, cH) == region);
    // Flags follow the 17 bytes of region information; strips in bits 2-3.
    ASSERT_EQ((uint8_t(text[18]) >> 2) & 3, 1);
    text[18] = char(uint8_t(text[18]) & ~0x0C);
    EXPECT_FALSE(FromFilterOutput(JBIG2Fixtures::FilterOutput(Page() + dict + Segment(2, 6, {1}, text)), cW, cH) == region);
    tc.logStrips = 0;
    text = TextRegionData(tc, 0, 0, 0, three, even, &region);
    EXPECT_TRUE(FromFilterOutput(JBIG2Fixtures::FilterOutput(Page() + dict + Segment(2, 6, {1}, text)), cW, cH) == region);
}

// Lowered limits: a dictionary or region over them is passed over, the next
// segment still applies.
TEST(JBIG2SymbolLimits, SymbolsAndInstancesOverTheLimitsArePassedOver)
{
    const std::vector<Picture> three = Three();
    std::vector<NewSymbol> symbols = AsNew(three);
    Picture region;
    const std::string dict = Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols));
    const std::string text = Segment(2, 6, {1}, TextRegionData(Whole(), 0, 0, 0, three, cOneOfEach, &region));
    const std::string data = Page() + dict + text;
    const Picture blank(cW, cH);
    struct Limit {
        int64_t symbols, instances;
        bool placed;
    };
    for (const Limit& l : {Limit{3, 3, true}, Limit{2, 3, false}, Limit{3, 2, false}}) {
        JBIG2Limits::SetMaxSymbols(l.symbols);
        JBIG2Limits::SetMaxInstances(l.instances);
        const Picture page = FromFilterOutput(JBIG2Fixtures::FilterOutput(data), cW, cH);
        JBIG2Limits::Restore();
        EXPECT_TRUE(page == (l.placed ? region : blank)) << l.symbols << " " << l.instances;
    }
    // Two dictionaries of three: six symbols for the region.
    JBIG2Limits::SetMaxSymbols(5);
    std::vector<NewSymbol> again = AsNew(three);
    std::vector<Picture> six = three;
    six.insert(six.end(), three.begin(), three.end());
    const std::string two = Page() + dict + Segment(3, 0, {}, SymbolDictData(SymbolDictCoding(), {}, again)) +
                            Segment(4, 6, {1, 3}, TextRegionData(Whole(), 0, 0, 0, six, {At(5, 3, 3)}));
    const Picture page = FromFilterOutput(JBIG2Fixtures::FilterOutput(two), cW, cH);
    JBIG2Limits::Restore();
    EXPECT_TRUE(page == blank);
}

// The symbols one region places cover at most four times the pixel bound:
// four placements of a page-sized symbol fit, a fifth ends the segment.
TEST(JBIG2SymbolLimits, PlacedPixelsOfARegionAreBounded)
{
    const std::vector<Picture> solid = {Solid(cW, cH)};
    std::vector<NewSymbol> symbols = AsNew(solid);
    const std::string dict = Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols));
    for (size_t count : {4u, 5u}) {
        TextRegionCoding tc = Whole();
        std::vector<Instance> placed;
        for (size_t i = 0; i < count; ++i)
            placed.push_back(At(0, 0, 0));
        Picture region;
        const std::string data = Page() + dict + Segment(2, 6, {1}, TextRegionData(tc, 0, 0, 0, solid, placed, &region));
        JBIG2Limits::SetMaxPixels(int64_t(cW) * cH);
        const Picture page = FromFilterOutput(JBIG2Fixtures::FilterOutput(data), cW, cH);
        JBIG2Limits::Restore();
        // Four placements make the page black; with a fifth nothing is placed.
        EXPECT_TRUE(region == Solid(cW, cH));
        EXPECT_TRUE(page == (count == 4 ? region : Picture(cW, cH))) << count;
    }
}

// Regions without pixels but of the greatest height decode nothing, also
// with TPGDON and TPGRON, and the next region still applies.
TEST(JBIG2SymbolHostile, ZeroWidthRegionsOfTheGreatestHeight)
{
    const uint32_t tall = 0x7FFFFFFF;
    const Picture q = JBIG2Fixtures::Drawing(9, 9, 33);
    int at[8];
    NominalAt(0, at);
    const std::string good = Segment(9, 38, {}, GenericRegionData(q, 2, 2, 0, 0, at, false));
    Picture expected(cW, cH);
    Compose(expected, q, 2, 2, 0);
    const std::string generic = Segment(1, 38, {}, RegionInformation(0, tall, 0, 0, 0) + "\x08" +
                                                       std::string("\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", 8) + "\x55");
    const std::string refinement = Segment(2, 42, {}, RegionInformation(0, tall, 0, 0, 0) + "\x03" + "\x55");
    for (const std::string& empty : {generic, refinement})
        EXPECT_TRUE(FromFilterOutput(JBIG2Fixtures::FilterOutput(Page() + empty + good), cW, cH) == expected);
}

// Small streams of every kind of symbol segment, for cutting and flipping.
std::vector<std::string> SymbolStreams()
{
    std::vector<std::string> s;
    const std::vector<Picture> three = Three();
    for (int templ = 0; templ < 4; ++templ) {
        SymbolDictCoding dc;
        dc.templ = templ;
        NominalAt(templ, dc.at);
        TextRegionCoding tc = Whole();
        tc.logStrips = templ;
        tc.corner = templ;
        tc.transposed = templ & 1;
        s.push_back(DictAndRegion(dc, AsNew(three), tc, three, cOneOfEach));
    }
    std::vector<Picture> inputs;
    std::vector<NewSymbol> base = AsNew(three);
    const std::string first = Page() + Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, base, &inputs));
    SymbolDictCoding agg;
    agg.refAgg = true;
    std::vector<NewSymbol> made(2);
    made[0].kind = NewSymbol::cRefinement;
    made[0].id = 1;
    made[0].bitmap = JBIG2Fixtures::Drawing(7, 7, 9);
    made[1].kind = NewSymbol::cAggregate;
    made[1].bitmap = Picture(16, 9);
    made[1].instances = {At(0, 0, 0), At(2, 6, 0), At(3, 11, 1)};
    std::vector<Picture> exported;
    std::string second = Segment(2, 0, {1}, SymbolDictData(agg, inputs, made, &exported));
    TextRegionCoding tc = Whole();
    tc.refine = true;
    std::vector<Instance> placed = {At(0, 2, 2), At(1, 15, 8)};
    placed[1].refine = true;
    placed[1].rdw = 1;
    placed[1].refined = JBIG2Fixtures::Drawing(exported[1].width + 1, exported[1].height, 10);
    s.push_back(first + second + Segment(3, 6, {2}, TextRegionData(tc, 0, 0, 0, exported, placed)));
    // Huffman: raw and MMR collective bitmaps, a user table, refinement.
    for (bool mmr : {false, true}) {
        SymbolDictCoding dc;
        dc.huffman = true;
        UserTable user;
        user.lowest = 0;
        user.highest = 64;
        user.lines = {{2, 3}, {2, 4}, {2, 5}};
        user.lowerLength = 3;
        user.upperLength = 3;
        std::string tables;
        if (mmr) {
            dc.mmr = [](const Picture& p) { return JBIG2Fixtures::Group4(p, false); };
            dc.sizeTable = 1;
            dc.userCodes.push_back(CodeFor(user));
            tables = Segment(5, 53, {}, UserTableData(user));
        }
        std::vector<NewSymbol> symbols = AsNew(three);
        std::vector<Picture> out;
        const std::string dict = Segment(1, 0, mmr ? std::vector<uint32_t>{5} : std::vector<uint32_t>{},
                                         SymbolDictData(dc, {}, symbols, &out));
        TextRegionCoding rc = Whole();
        rc.huffman = true;
        rc.refine = mmr;
        rc.logStrips = 1;
        std::vector<Instance> in = cOneOfEach;
        if (mmr) {
            in[1].refine = true;
            in[1].rdw = 1;
            in[1].refined = JBIG2Fixtures::Drawing(out[1].width + 1, out[1].height, 12);
        }
        s.push_back(Page() + tables + dict + Segment(2, 6, {1}, TextRegionData(rc, 0, 0, 0, out, in)));
    }
    return s;
}

std::string Decode(const std::string& data)
{
    try {
        return JBIG2Fixtures::FilterOutput(data);
    } catch (const GMemoryException&) {
        return "memory";
    }
}

TEST(JBIG2SymbolHostile, StreamsCutAtEveryByte)
{
    const size_t whole = size_t(cH) * size_t((cW + 7) / 8);
    for (const std::string& s : SymbolStreams())
        for (size_t n = 0; n <= s.size(); ++n) {
            const std::string out = Decode(s.substr(0, n));
            ASSERT_TRUE(out.empty() || out.size() == whole) << "cut at " << n;
        }
}

TEST(JBIG2SymbolHostile, RandomFlipsEndQuietly)
{
    const std::string result = RunInChild([] {
        JBIG2Fixtures::CapMemory(size_t(1) << 30);
        // Flipped sizes may ask for symbols of a billion pixels decoded from
        // nothing: lower limits keep the rounds short.
        JBIG2Limits::SetMaxPixels(int64_t(1) << 22);
        JBIG2Limits::SetMaxInstances(int64_t(1) << 16);
        std::mt19937 gen(78);
        const std::vector<std::string> streams = SymbolStreams();
        for (int round = 0; round < 400; ++round) {
            std::string data = streams[size_t(round) % streams.size()];
            const int flips = 1 + int(gen() % 6);
            for (int f = 0; f < flips; ++f)
                data[gen() % data.size()] ^= char(1 << (gen() % 8));
            if (Decode(data) == "memory")
                return "out of memory in round " + std::to_string(round);
        }
        return std::string("done");
    });
    EXPECT_EQ(result, "done");
}

// Counts of 2^32 - 1: new symbols and instances are over the limits and
// their segments passed over; an announced export count is never reserved.
TEST(JBIG2SymbolHostile, ForgedCounts)
{
    const std::string result = RunInChild([] {
        JBIG2Fixtures::CapMemory(size_t(512) << 20);
        const std::vector<Picture> three = Three();
        std::vector<NewSymbol> symbols = AsNew(three);
        Picture region;
        const std::string text = TextRegionData(Whole(), 0, 0, 0, three, cOneOfEach, &region);
        std::string dict = SymbolDictData(SymbolDictCoding(), {}, symbols);
        const Picture blank(cW, cH);
        std::string report;
        auto check = [&](const std::string& name, const std::string& d, const std::string& t, const Picture& want) {
            const std::string out = Decode(Page() + Segment(1, 0, {}, d) + Segment(2, 6, {1}, t));
            if (!(FromFilterOutput(out, cW, cH) == want))
                report += name + "; ";
        };
        // Flags, 8 AT bytes, then the export and new counts.
        std::string forged = dict;
        forged.replace(10, 4, U32(0xFFFFFFFFu));
        check("exports", forged, text, region);
        forged = dict;
        forged.replace(14, 4, U32(0xFFFFFFFFu));
        check("new symbols", forged, text, blank);
        std::string instances = text;
        instances.replace(19, 4, U32(0xFFFFFFFFu));
        check("instances", dict, instances, blank);
        // At the default limit, 2^22 instances of nothing: decoded to the
        // end of the count, from no data.
        instances.replace(19, 4, U32(uint32_t(1) << 22));
        const std::string out = Decode(Page() + Segment(1, 0, {}, dict) + Segment(2, 6, {1}, instances.substr(0, 23)));
        if (out.size() != size_t(cH) * size_t((cW + 7) / 8))
            report += "instances at the limit; ";
        return report.empty() ? std::string("done") : report;
    });
    EXPECT_EQ(result, "done");
}

}  // namespace
