// Pattern dictionaries and halftone regions: streams from the test encoder,
// first decoded by jbig2dec to the picture they were made from, then by the
// filter, which must give jbig2dec's page; then the edge cases, the limits
// and hostile input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

#include "JBIG2Fixtures.h"
#include "JBIG2HalftoneEncoder.h"
#include "JBIG2HuffmanEncoder.h"
#include "JBIG2Limits.h"
#include "JBIG2PatternDict.h"
#include "JBIG2Stream.h"
#include "JBIG2StringInput.h"

using namespace JBIG2TestEncoder;

namespace {

// `count` patterns of w x h: pattern i has about i / (count - 1) of its
// pixels black, in a scattered order, as halftone screens have.
std::vector<Picture> Patterns(int count, int32_t w, int32_t h, uint32_t seed)
{
    // Each fixture is seeded, so it is the same from run to run.
    std::mt19937 gen(seed);
    std::vector<int> order(size_t(w) * size_t(h));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // All patterns share one shuffled order, so each pattern's black pixels include all those of
    // the patterns before it.
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<Picture> out;
    for (int i = 0; i < count; ++i) {
        Picture p(w, h);
        // Example: with 16 patterns of 36 pixels, pattern 8 gets 36 * 8 / 15 = 19 black pixels.
        // The last pattern is all black, and a lone pattern stays white.
        const size_t black = count > 1 ? order.size() * size_t(i) / size_t(count - 1) : 0;
        for (size_t k = 0; k < black; ++k)
            p.pixels[size_t(order[k])] = 1;
        out.push_back(p);
    }
    return out;
}

// Gray values drifting across the grid, with noise.
std::vector<uint32_t> Grays(uint32_t gw, uint32_t gh, int count, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<uint32_t> g(size_t(gw) * gh);
    for (uint32_t m = 0; m < gh; ++m)
        for (uint32_t n = 0; n < gw; ++n) {
            // The base value rises along the diagonal; for a grid of 10 x 8 with 16 patterns, cell
            // (7, 9) gets 16 * 16 / 18 = 14. Noise of 0 to 2 is then added and the result clamped
            // to count - 1.
            const uint32_t base = uint32_t((m + n) * uint32_t(count) / (gw + gh));
            g[size_t(m) * gw + n] = std::min<uint32_t>(uint32_t(count - 1), base + gen() % 3);
        }
    return g;
}

std::string Page(int32_t w, int32_t h, int defaultPixel = 0)
{
    // Segment 0 of type 48 is the page information, with no referred-to segments.
    return Segment(0, 48, {}, PageInformation(uint32_t(w), uint32_t(h), defaultPixel));
}

// The pattern dictionary segment's data, MMR from libtiff's Group 4 code.
std::string Dictionary(const std::vector<Picture>& patterns, int templ, bool mmr)
{
    return PatternDictData(patterns, templ, mmr, mmr ? JBIG2Fixtures::Group4(Collective(patterns), true) : "");
}

std::string Region(const Halftone& h, const std::vector<Picture>& patterns)
{
    std::vector<std::string> codes;
    if (h.mmr) {
        // The plane count must match the one HalftoneData derives from the pattern count;
        // otherwise the MMR codes would not line up with the planes.
        int bits = 0;
        while ((size_t(1) << bits) < patterns.size())
            ++bits;
        for (const Picture& plane : GrayPlanes(h, bits))
            codes.push_back(JBIG2Fixtures::Group4(plane, true));
    }
    // Reads patterns[0], so the pattern list must not be empty.
    return HalftoneData(h, int(patterns.size()), patterns[0].width, patterns[0].height, codes);
}

struct Fixture {
    std::string data;
    std::string globals;
    Picture expected;
    // The default pixel is used by PageBytes for the pad bits.
    int defaultPixel = 0;
};

// A page of w x h holding one halftone region made from these patterns.
Fixture HalftonePage(int32_t w, int32_t h, const Halftone& ht, const std::vector<Picture>& patterns, int dictTempl,
                     bool dictMMR, int pageDefault = 0, bool dictInGlobals = false)
{
    Fixture f;
    f.defaultPixel = pageDefault;
    // The dictionary is segment 1 of type 16. The region is segment 2 of type 22 and refers to it,
    // whether the dictionary sits in the page stream or in the globals.
    const std::string dict = Dictionary(patterns, dictTempl, dictMMR);
    if (dictInGlobals)
        f.globals = Segment(1, 16, {}, dict, true);
    f.data = Page(w, h, pageDefault) + (dictInGlobals ? "" : Segment(1, 16, {}, dict)) +
             Segment(2, 22, {1}, Region(ht, patterns));
    // The expected page is built apart from any decoder, from PaintHalftone composed onto a page
    // of the default pixel with the region's operator.
    f.expected = Picture(w, h, uint8_t(pageDefault));
    Compose(f.expected, PaintHalftone(ht, patterns), ht.x, ht.y, ht.op);
    return f;
}

// The filter's bytes for a page: rows inverted, pad bits the inverse of the
// default pixel.
std::string PageBytes(const Picture& p, int defaultPixel)
{
    // Rows are packed most significant bit first, with a black pixel written as bit 0. Example:
    // width 10 takes 2 bytes a row, and the second byte carries 2 pixels and 6 pad bits.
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

void CheckFixture(const Fixture& f)
{
    Picture oracle;
    // jbig2dec must accept the stream and reproduce the source picture. Only then is the stream a
    // fixture, so the filter is compared against it.
    ASSERT_TRUE(JBIG2Fixtures::OraclePage(f.data, f.globals, oracle)) << "jbig2dec refuses the stream";
    ASSERT_TRUE(oracle == f.expected) << "jbig2dec does not decode the stream to its source: not a fixture";
    const std::string ours = JBIG2Fixtures::FilterOutput(f.data, f.globals);
    const std::string theirs = PageBytes(oracle, f.defaultPixel);
    ASSERT_EQ(ours.size(), theirs.size());
    // Used to report where the first mismatch lies; FAIL returns at once, so only the first
    // difference is shown.
    const size_t bpr = size_t(oracle.width + 7) / 8;
    for (size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != theirs[i]) {
            FAIL() << "first difference in row " << i / bpr << ", byte " << i % bpr;
        }
}

// All fields not set here keep their defaults: template 0, arithmetic coding, no skip, operator 0
// and default pixel 0.
Halftone Grid(uint32_t regionW, uint32_t regionH, uint32_t gw, uint32_t gh, int32_t gx, int32_t gy, uint32_t sx,
              uint32_t sy, int count, uint32_t seed)
{
    Halftone h;
    h.width = regionW;
    h.height = regionH;
    h.gridWidth = gw;
    h.gridHeight = gh;
    h.gridX = gx;
    h.gridY = gy;
    h.stepX = sx;
    h.stepY = sy;
    h.gray = Grays(gw, gh, count, seed);
    return h;
}

struct Case {
    std::string name;
    std::function<Fixture()> make;
};

// gtest prints a case by its name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Each case builds its fixture in a lambda, so the data is only made when a test runs it. The
// names become the test names.
std::vector<Case> OracleCases()
{
    std::vector<Case> cases;
    for (int templ = 0; templ < 4; ++templ) {
        cases.push_back({"Template" + std::to_string(templ), [templ] {
                             const auto patterns = Patterns(16, 6, 6, 10 + uint32_t(templ));
                             // 10 x 8 cells with a 6-pixel step fill 60 x 48, inside a 64 x 52
                             // page.
                             Halftone h = Grid(60, 48, 10, 8, 0, 0, 6 * 256, 0, 16, uint32_t(templ));
                             h.templ = templ;
                             return HalftonePage(64, 52, h, patterns, templ, false);
                         }});
    }
    cases.push_back({"MMR", [] {
                         const auto patterns = Patterns(8, 5, 5, 3);
                         Halftone h = Grid(50, 45, 10, 9, 0, 0, 5 * 256, 0, 8, 4);
                         h.mmr = true;
                         return HalftonePage(50, 45, h, patterns, 0, true);
                     }});
    cases.push_back({"MMROneBitPlaneSlanted", [] {
                         const auto patterns = Patterns(2, 7, 3, 5);
                         // A nonzero stepY shifts each row and column, and the 2 patterns need
                         // only one plane.
                         Halftone h = Grid(70, 60, 13, 11, 3 * 256, 5 * 256, 5 * 256 + 77, 256 + 30, 2, 6);
                         h.mmr = true;
                         return HalftonePage(72, 64, h, patterns, 2, true);
                     }});
    for (int templ = 0; templ < 4; ++templ) {
        cases.push_back({"SkipGridPartlyOutsideTemplate" + std::to_string(templ), [templ] {
                             const auto patterns = Patterns(4, 5, 5, 7);
                             // Column 0 lands at x -13 and column 1 at -8, both wholly left of the
                             // region for width 5, and row 0 lands at y -9. Columns 11-13 and rows
                             // 9-11 start at or past the right and bottom edges, so cells are
                             // skipped on all four sides.
                             Halftone h = Grid(40, 36, 14, 12, -12 * 256 - 100, -9 * 256, 5 * 256, 0, 4, 8);
                             h.templ = templ;
                             h.skip = true;
                             return HalftonePage(48, 40, h, patterns, 1, false);
                         }});
    }
    cases.push_back({"SkipSlantedGrid", [] {
                         const auto patterns = Patterns(8, 6, 6, 9);
                         Halftone h = Grid(64, 64, 16, 16, -20 * 256, 8 * 256, 4 * 256 + 80, 2 * 256 + 30, 8, 10);
                         h.skip = true;
                         return HalftonePage(64, 64, h, patterns, 0, false);
                     }});
    cases.push_back({"NegativeOriginNoSkip", [] {
                         const auto patterns = Patterns(4, 4, 4, 11);
                         // Cells hanging off the top and left are not skipped here, so they are
                         // painted clipped.
                         Halftone h = Grid(32, 32, 10, 10, -7 * 256 - 3, -5 * 256 - 200, 4 * 256, 0, 4, 12);
                         return HalftonePage(40, 40, h, patterns, 3, false);
                     }});
    cases.push_back({"SlantedBothWays", [] {
                         const auto patterns = Patterns(16, 8, 8, 13);
                         Halftone h = Grid(80, 80, 12, 14, 30 * 256, -10 * 256, 5 * 256 + 128, 3 * 256 + 64, 16, 14);
                         return HalftonePage(80, 80, h, patterns, 0, false);
                     }});
    cases.push_back({"FiveBitGray", [] {
                         const auto patterns = Patterns(32, 6, 6, 15);
                         Halftone h = Grid(96, 72, 16, 12, 0, 0, 6 * 256, 0, 32, 16);
                         return HalftonePage(96, 72, h, patterns, 0, false);
                     }});
    cases.push_back({"TwentyPatternsFiveBits", [] {
                         const auto patterns = Patterns(20, 5, 4, 17);
                         Halftone h = Grid(60, 48, 12, 12, 0, 0, 5 * 256, 0, 20, 18);
                         h.templ = 2;
                         return HalftonePage(60, 48, h, patterns, 2, false);
                     }});
    cases.push_back({"OnePatternNoPlanes", [] {
                         // One pattern, all black: no bit planes, every cell paints it.
                         const std::vector<Picture> patterns{Patterns(2, 5, 5, 19)[1]};
                         // A count of 1 gives zero planes, so every gray value is 0.
                         Halftone h = Grid(30, 30, 5, 5, 2 * 256, 2 * 256, 6 * 256, 0, 1, 20);
                         h.patternOp = 2;
                         return HalftonePage(30, 30, h, patterns, 0, false);
                     }});
    for (int op = 0; op < 5; ++op) {
        cases.push_back({"PatternOperator" + std::to_string(op), [op] {
                             const auto patterns = Patterns(4, 6, 6, 21);
                             // Overlapping cells: each pattern lands on its neighbours.
                             Halftone h = Grid(40, 40, 9, 9, 0, 0, 4 * 256, 0, 4, 22 + uint32_t(op));
                             h.patternOp = op;
                             return HalftonePage(40, 40, h, patterns, 0, false);
                         }});
    }
    cases.push_back({"RegionOperatorsOnADefaultBlackPage", [] {
                         const auto patterns = Patterns(4, 4, 4, 23);
                         Halftone h = Grid(32, 24, 8, 6, 0, 0, 4 * 256, 0, 4, 24);
                         h.x = 5;
                         h.y = 3;
                         h.op = 2;
                         // The region is placed at (5, 3) with operator 2 on a page whose default
                         // pixel is 1.
                         return HalftonePage(40, 30, h, patterns, 0, false, 1);
                     }});
    cases.push_back({"DictionaryInTheGlobals", [] {
                         const auto patterns = Patterns(8, 6, 6, 25);
                         Halftone h = Grid(48, 48, 8, 8, 0, 0, 6 * 256, 0, 8, 26);
                         // The last argument puts the dictionary in the globals stream, and the
                         // region refers to it from the page.
                         return HalftonePage(48, 48, h, patterns, 0, false, 0, true);
                     }});
    return cases;
}

class JBIG2HalftoneOracle : public testing::TestWithParam<Case> {};

TEST_P(JBIG2HalftoneOracle, FilterGivesJbig2decsPage)
{
    CheckFixture(GetParam().make());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JBIG2HalftoneOracle, testing::ValuesIn(OracleCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// --- The decoder's own behaviour ------------------------------------------

std::unique_ptr<JBIG2Stream> Decode(const std::string& data, const std::string& globals = std::string())
{
    // With no globals, no second input is passed.
    auto stream =
        std::make_unique<JBIG2Stream>(new StringInput(data), globals.empty() ? nullptr : new StringInput(globals));
    // Decoding happens here. The tests then read the page and the stored segments from the
    // returned stream.
    stream->DecodePage();
    return stream;
}

Picture PageOf(const JBIG2Stream& stream)
{
    // With no page, an empty picture is returned, which matches no expected page.
    const JBIG2Bitmap* b = stream.GetPageBitmap();
    if (!b)
        return Picture();
    Picture p(b->GetWidth(), b->GetHeight());
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, b->GetPixel(x, y));
    return p;
}

Picture PictureOf(const JBIG2Bitmap& b)
{
    Picture p(b.GetWidth(), b.GetHeight());
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, b.GetPixel(x, y));
    return p;
}

TEST(JBIG2Halftone, PatternWidthFourLargestGrayThreeGivesFourPatterns)
{
    const auto patterns = Patterns(4, 4, 3, 31);
    for (bool mmr : {false, true}) {
        // The dictionary is checked for both coding modes, with no region using it.
        auto stream = Decode(Page(8, 8) + Segment(1, 16, {}, Dictionary(patterns, 1, mmr)));
        const JBIG2Segment* s = stream->FindSegment(1);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->GetType(), 2);
        const auto& dict = *static_cast<const JBIG2PatternDict*>(s);
        ASSERT_EQ(dict.GetCount(), 4u);
        // Four patterns 4 wide sit side by side in a bitmap 16 wide.
        EXPECT_EQ(Collective(patterns).width, 16);
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_TRUE(PictureOf(dict.GetPattern(i)) == patterns[i]) << "pattern " << i << (mmr ? " MMR" : "");
    }
}

TEST(JBIG2Halftone, PlanesOneThenOneGiveGrayTwo)
{
    const auto patterns = Patterns(4, 4, 4, 33);
    Halftone h = Grid(16, 16, 4, 4, 0, 0, 4 * 256, 0, 4, 0);
    // 2 is 10 in binary; its Gray code is 11, so both planes are all 1.
    h.gray.assign(16, 2);
    // Gray code: both planes of the value 2 are all 1.
    const auto planes = GrayPlanes(h, 2);
    ASSERT_EQ(planes.size(), 2u);
    for (const Picture& plane : planes)
        EXPECT_TRUE(plane == Picture(4, 4, 1));
    auto stream = Decode(Page(16, 16) + Segment(1, 16, {}, Dictionary(patterns, 0, false)) +
                         Segment(2, 22, {1}, Region(h, patterns)));
    Picture expected(16, 16);
    for (int m = 0; m < 4; ++m)
        for (int n = 0; n < 4; ++n)
            Compose(expected, patterns[2], 4 * n, 4 * m, 0);
    EXPECT_TRUE(PageOf(*stream) == expected);
}

TEST(JBIG2Halftone, GridWhollyLeftOfTheRegionSkipsEveryCell)
{
    const auto patterns = Patterns(4, 4, 4, 35);
    // x -2048 / 256 = -8: patterns 4 wide end left of the region.
    Halftone h = Grid(16, 12, 3, 3, -2048, 0, 0, 0, 4, 36);
    h.skip = true;
    h.defaultPixel = 1;
    const std::vector<uint8_t> skipped = SkippedCells(h, 4, 4);
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), 1), 9);
    auto stream = Decode(Page(20, 16) + Segment(1, 16, {}, Dictionary(patterns, 0, false)) +
                         Segment(2, 22, {1}, Region(h, patterns)));
    Picture expected(20, 16);
    // With every cell skipped, only the default-pixel fill of the 16 x 12 region reaches the page.
    Compose(expected, Picture(16, 12, 1), 0, 0, 0);
    EXPECT_TRUE(PageOf(*stream) == expected);
}

TEST(JBIG2Halftone, GrayPastTheLastPatternPaintsTheLastOne)
{
    // Three patterns take two planes, which can say 3.
    const auto patterns = Patterns(3, 5, 5, 37);
    Halftone h = Grid(20, 10, 4, 2, 0, 0, 5 * 256, 0, 3, 0);
    // The grays 3 exceed the last index 2 and must paint pattern 2.
    h.gray = {3, 0, 3, 1, 2, 3, 3, 0};
    auto stream = Decode(Page(20, 10) + Segment(1, 16, {}, Dictionary(patterns, 0, false)) +
                         Segment(2, 22, {1}, Region(h, patterns)));
    Picture expected(20, 10);
    for (size_t i = 0; i < h.gray.size(); ++i)
        Compose(expected, patterns[std::min<uint32_t>(h.gray[i], 2)], int64_t(i % 4) * 5, int64_t(i / 4) * 5, 0);
    EXPECT_TRUE(PageOf(*stream) == expected);
}

// jbig2dec leaves a halftone region's default pixel aside; T.88 fills the
// region with it before painting.
TEST(JBIG2Halftone, DefaultPixelOneFillsTheRegionUnderEveryOperator)
{
    const auto patterns = Patterns(4, 6, 6, 21);
    for (int op = 0; op < 5; ++op) {
        SCOPED_TRACE(op);
        Halftone h = Grid(40, 40, 9, 9, 0, 0, 4 * 256, 0, 4, 40 + uint32_t(op));
        h.patternOp = op;
        h.defaultPixel = 1;
        const Fixture f = HalftonePage(44, 42, h, patterns, 0, false);
        // Only the filter is checked here, against the fixture's expected page.
        EXPECT_TRUE(PageOf(*Decode(f.data)) == f.expected);
    }
}

TEST(JBIG2Halftone, IntermediateRegionIsKeptOffThePage)
{
    const auto patterns = Patterns(4, 4, 4, 41);
    Halftone h = Grid(16, 16, 4, 4, 0, 0, 4 * 256, 0, 4, 42);
    auto stream = Decode(Page(16, 16) + Segment(1, 16, {}, Dictionary(patterns, 0, false)) +
                         Segment(7, 20, {1}, Region(h, patterns)));
    EXPECT_TRUE(PageOf(*stream) == Picture(16, 16));
    const JBIG2Segment* s = stream->FindSegment(7);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetType(), 0);
    // The stored bitmap must equal the painted region even though the page stays blank.
    EXPECT_TRUE(PictureOf(*static_cast<const JBIG2Bitmap*>(s)) == PaintHalftone(h, patterns));
}

// A halftone region needs exactly one referred-to segment, a pattern
// dictionary; otherwise the page stays as it was and reading goes on.
TEST(JBIG2Halftone, WithoutItsOnePatternDictionaryNothingChanges)
{
    const auto patterns = Patterns(4, 4, 4, 43);
    Halftone h = Grid(16, 16, 4, 4, 0, 0, 4 * 256, 0, 4, 44);
    const std::string dict = Segment(1, 16, {}, Dictionary(patterns, 0, false));
    int at[8];
    NominalAt(0, at);
    const std::string bitmap = Segment(3, 36, {}, GenericRegionData(Picture(4, 4, 1), 0, 0, 0, 0, at, false));
    BitWriter codeTable;
    codeTable.Put(0x02, 8);
    const std::string table = Segment(4, 53, {}, std::string("\x02", 1) + U32(0) + U32(1) + std::string("\x9B", 1));
    // A one-symbol dictionary, Huffman-coded.
    BitWriter sym;
    PutHuffman(sym, JBIG2HuffTable::GetStandard(4), 1);
    PutHuffman(sym, JBIG2HuffTable::GetStandard(2), 1);
    PutOOB(sym, JBIG2HuffTable::GetStandard(2));
    PutHuffman(sym, JBIG2HuffTable::GetStandard(1), 0);
    sym.Align();
    sym.Put(0x80, 8);
    PutHuffman(sym, JBIG2HuffTable::GetStandard(1), 0);
    PutHuffman(sym, JBIG2HuffTable::GetStandard(1), 1);
    const std::string symbols = Segment(5, 0, {}, U16(1) + U32(1) + U32(1) + sym.Bytes());
    const std::string region = Region(h, patterns);
    struct Case {
        const char* name;
        std::string segments;
    };
    // Each case puts the region after a segment of another kind, after no reference, after two
    // references, or with a reference that cannot be resolved when the region is read.
    const std::vector<Case> cases = {
        {"a symbol dictionary", symbols + Segment(9, 22, {5}, region)},
        {"a bitmap", bitmap + Segment(9, 22, {3}, region)},
        {"a code table", table + Segment(9, 22, {4}, region)},
        {"nothing", Segment(9, 22, {}, region)},
        {"two pattern dictionaries", dict + Segment(9, 22, {1, 1}, region)},
        {"a missing segment", Segment(9, 22, {8}, region)},
        {"itself", Segment(9, 22, {9}, region)},
        {"a later segment", Segment(9, 22, {10}, region) + Segment(10, 16, {}, Dictionary(patterns, 0, false))},
    };
    // A 2 x 2 black square at (14, 14) painted after the region shows that decoding went on.
    const std::string after = Segment(11, 38, {}, GenericRegionData(Picture(2, 2, 1), 14, 14, 0, 0, at, false));
    Picture expected(16, 16);
    Compose(expected, Picture(2, 2, 1), 14, 14, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = Decode(Page(16, 16) + c.segments + after);
        EXPECT_TRUE(PageOf(*stream) == expected);
    }
    // The same region referring to the dictionary paints.
    EXPECT_FALSE(PageOf(*Decode(Page(16, 16) + dict + Segment(9, 22, {1}, region) + after)) == expected);
}

TEST(JBIG2Halftone, PatternDictionariesOverTheLimitsAreNotKept)
{
    struct Case {
        const char* name;
        uint32_t width, height, grayMax;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"2^32 - 1 gray values", 4, 4, 0xFFFFFFFFu, false},
        {"65,536 patterns", 1, 1, 65535, true},
        {"65,537 patterns", 1, 1, 65536, false},
        // 65,536 x 255 wide and 255 high: over 2^30 pixels.
        {"over the bitmap limit", 255, 255, 65535, false},
        {"width 0", 0, 4, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arithmetic data of a few bytes, where it is not decoded; a
        // dictionary that is decoded gets the code of blank patterns (the
        // decoder gives up on a code it has to make up from far past its end).
        std::string data(1, '\0');
        data += char(c.width);
        data += char(c.height);
        data += U32(c.grayMax) + std::string("\x12\x34\xFF\xAC", 4);
        const Picture blank(int32_t(c.width), int32_t(c.height));
        // A dictionary expected to be kept gets a real arithmetic encoding of blank patterns; a
        // width of 0 keeps the short data.
        if (c.kept && c.width > 0)
            data = PatternDictData(std::vector<Picture>(size_t(c.grayMax) + 1, blank), 0, false);
        // A second page information segment of 9 x 9 follows. A page width of 9 proves that
        // reading went past the dictionary.
        auto stream = Decode(Page(8, 8) + Segment(1, 16, {}, data) + Segment(2, 48, {}, PageInformation(9, 9, 0)));
        const JBIG2Segment* s = stream->FindSegment(1);
        EXPECT_EQ(s != nullptr, c.kept);
        if (s && c.kept) {
            EXPECT_EQ(static_cast<const JBIG2PatternDict*>(s)->GetCount(), c.grayMax + 1);
        }
        ASSERT_NE(stream->GetPageBitmap(), nullptr);
        EXPECT_EQ(stream->GetPageBitmap()->GetWidth(), 9);
    }
    // With the limit set to 4, four patterns are kept and five are not. The limit is restored
    // before the checks so it does not carry into other tests.
    JBIG2Limits::SetMaxPatterns(4);
    const auto patterns4 = Patterns(4, 3, 3, 45), patterns5 = Patterns(5, 3, 3, 45);
    auto four = Decode(Segment(1, 16, {}, Dictionary(patterns4, 0, false)));
    auto five = Decode(Segment(1, 16, {}, Dictionary(patterns5, 0, false)));
    JBIG2Limits::Restore();
    EXPECT_NE(four->FindSegment(1), nullptr);
    EXPECT_EQ(five->FindSegment(1), nullptr);
}

TEST(JBIG2Halftone, GridsOverTheLimitsEndTheSegment)
{
    const auto patterns = Patterns(4, 4, 4, 47);
    const std::string dict = Segment(1, 16, {}, Dictionary(patterns, 0, false));
    Halftone huge = Grid(16, 16, 1, 1, 0, 0, 4 * 256, 0, 4, 48);
    // A grid of 2^32 - 1 by 2^32 - 1 cells must end the segment without painting.
    huge.gridWidth = huge.gridHeight = 0xFFFFFFFFu;
    // MMR: the encoder writes the fields and no planes.
    huge.mmr = true;
    auto stream = Decode(Page(16, 16) + dict + Segment(2, 22, {1}, HalftoneData(huge, 4, 4, 4, {})));
    EXPECT_TRUE(PageOf(*stream) == Picture(16, 16));

    // The bit planes together count against the pixel limit: 32 x 32
    // cells of 2 bits are 2,048 (a page of 1,024 and one-pixel patterns
    // stay within it).
    const auto dots = Patterns(4, 1, 1, 49);
    Halftone h = Grid(32, 32, 32, 32, 0, 0, 256, 0, 4, 50);
    const std::string data =
        Page(32, 32) + Segment(1, 16, {}, Dictionary(dots, 0, false)) + Segment(2, 22, {1}, Region(h, dots));
    // 32 x 32 cells times 2 planes is 2,048 pixels, so a limit of 2,047 refuses the region and
    // 2,048 accepts it.
    JBIG2Limits::SetMaxPixels(2047);
    auto over = Decode(data);
    JBIG2Limits::SetMaxPixels(2048);
    auto at = Decode(data);
    JBIG2Limits::Restore();
    EXPECT_TRUE(PageOf(*over) == Picture(32, 32));
    EXPECT_TRUE(PageOf(*at) == PaintHalftone(h, dots));
    // This guards against the painted region being blank, which would let the over-limit check
    // pass trivially.
    EXPECT_FALSE(PaintHalftone(h, dots) == Picture(32, 32));
}

TEST(JBIG2Halftone, PaintingPastItsBudgetEndsTheSegment)
{
    // Steps of 0 stack every cell's 16 x 16 pattern on one place; with a
    // limit of 4,096 pixels the budget is 16,384 painted pixels: 64 cells.
    const auto patterns = Patterns(2, 16, 16, 51);
    const std::string dict = Segment(1, 16, {}, Dictionary(patterns, 0, false));
    for (uint32_t cells : {64u, 65u}) {
        // With steps of 0, all cells land at (0, 0). 64 cells of 256 pixels make 16,384, exactly
        // the budget, while 65 exceed it. Painting pattern 1 over itself leaves pattern 1.
        Halftone h = Grid(16, 16, cells, 1, 0, 0, 0, 0, 2, 52);
        h.gray.assign(cells, 1);
        const std::string data = Page(16, 16) + dict + Segment(2, 22, {1}, Region(h, patterns));
        JBIG2Limits::SetMaxPixels(4096);
        auto stream = Decode(data);
        JBIG2Limits::Restore();
        EXPECT_TRUE(PageOf(*stream) == (cells == 64 ? patterns[1] : Picture(16, 16))) << cells;
    }
}

// MMR data read up to its end-of-block pattern leaves the input at the
// byte after it: the next plane, or the next segment after a region of
// unknown length, starts there.
TEST(JBIG2Halftone, MMRCodeOfUnknownLengthEndsAtTheByteAfterItsEndOfBlock)
{
    const Picture first = JBIG2Fixtures::Drawing(37, 23, 55), second = JBIG2Fixtures::Drawing(20, 9, 56);
    const std::string a = MMRRegionData(first, 0, 0, 0, JBIG2Fixtures::Group4(first, true));
    const std::string b = MMRRegionData(second, 40, 30, 0, JBIG2Fixtures::Group4(second, true));
    // Segment 1's header announces the length 0xFFFFFFFF, so the decoder must find the end of
    // region a from its MMR code before reading segment 2.
    const std::string data = Page(64, 40) + SegmentHeader(1, 38, {}, 0xFFFFFFFFu) + a + Segment(2, 38, {}, b);
    Picture expected(64, 40);
    Compose(expected, first, 0, 0, 0);
    Compose(expected, second, 40, 30, 0);
    EXPECT_TRUE(PageOf(*Decode(data)) == expected);
}

// Bitmaps without pixels decode to nothing, however many rows or cells
// they announce (each would otherwise be a loop).
TEST(JBIG2Halftone, EmptyGridsAndRegionsOfForgedSizeDecodeToNothing)
{
    const auto patterns = Patterns(4, 4, 4, 57);
    const std::string dict = Segment(1, 16, {}, Dictionary(patterns, 0, false));
    // A grid of 0 x (2^31 - 1) cells over a region of 0 x (2^31 - 1).
    Halftone h;
    // The width stays 0 while the height and the grid height are 2^31 - 1.
    h.height = h.gridHeight = 0x7FFFFFFF;
    h.stepX = 256;
    h.mmr = true;
    std::string empty = HalftoneData(h, 4, 4, 4, {}) + std::string("\x12\x34\xFF\xAC", 4);
    // Byte 17 follows the 17-byte region information field and is the halftone flags byte.
    // Clearing it turns the region to arithmetic coding, template 0.
    empty[17] = 0;  // arithmetic after all
    // A generic region of the same shape, one with MMR, and a refinement
    // of the page with TPGRON.
    const std::string generic = RegionInformation(0, 0x7FFFFFFF, 0, 0, 0) + std::string("\x08\x03\xFF", 3);
    const std::string mmr = RegionInformation(0, 0x7FFFFFFF, 0, 0, 0) + std::string("\x01\x00\x00", 3);
    const std::string refinement = RegionInformation(0, 0x7FFFFFFF, 0, 0, 0) + std::string("\x03\x56\x56", 3);
    const Picture dot(1, 1, 1);
    int at[8];
    NominalAt(0, at);
    // The last segment paints one dot at (3, 3), which shows that every empty region before it was
    // passed over.
    auto stream = Decode(Page(8, 8) + dict + Segment(2, 22, {1}, empty) + Segment(3, 38, {}, generic) +
                         Segment(4, 38, {}, mmr) + Segment(6, 42, {}, refinement) +
                         Segment(5, 38, {}, GenericRegionData(dot, 3, 3, 0, 0, at, false)));
    Picture expected(8, 8);
    expected.Set(3, 3, 1);
    EXPECT_TRUE(PageOf(*stream) == expected);
}

// Every fixture cut at every length and with bits flipped decodes to some
// page without faults (the sanitizer build checks the memory).
TEST(JBIG2Halftone, CutAndFlippedFixturesDecodeSafely)
{
    std::mt19937 gen(53);
    // Flipped sizes could ask for a gigapixel: the limit keeps it small.
    JBIG2Limits::SetMaxPixels(int64_t(1) << 20);
    for (const Case& c : OracleCases()) {
        const Fixture f = c.make();
        // The step 1 + size / 150 cuts each fixture at about 150 lengths; the globals are cut to
        // the same length.
        for (size_t n = 0; n < f.data.size(); n += 1 + f.data.size() / 150)
            Decode(f.data.substr(0, n), f.globals.substr(0, n));
        for (int round = 0; round < 20; ++round) {
            std::string data = f.data;
            for (int k = 0; k < 4; ++k)
                data[gen() % data.size()] ^= char(1 << (gen() % 8));
            auto stream = Decode(data, f.globals);
            if (stream->GetPageBitmap()) {
                // Whatever page comes out must stay within the pixel limit.
                EXPECT_LE(int64_t(stream->GetPageBitmap()->GetWidth()) * stream->GetPageBitmap()->GetHeight(),
                          JBIG2Limits::GetMaxPixels());
            }
        }
    }
    JBIG2Limits::Restore();
}

}  // namespace
