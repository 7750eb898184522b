// Streams made by the test encoder, first decoded by jbig2dec to the picture
// they were made from, then by the filter: its page must be jbig2dec's, byte
// for byte (inverted, pad bits from the default pixel).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "JBIG2Fixtures.h"

using namespace JBIG2TestEncoder;
using JBIG2Fixtures::Drawing;

namespace {

struct Fixture {
    std::string data;
    std::string globals;
    Picture expected;
    int defaultPixel = 0;
};

// The filter's bytes for a page: rows inverted, pad bits the inverse of the
// default pixel.
std::string PageBytes(const Picture& p, int defaultPixel)
{
    const int32_t bpr = (p.width + 7) / 8;
    std::string out;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t b = 0; b < bpr; ++b) {
            int byte = 0;
            for (int32_t i = 0; i < 8; ++i) {
                const int32_t x = b * 8 + i;
                byte = (byte << 1) | (x < p.width ? !p.Get(x, y) : !defaultPixel);
            }
            out += char(byte);
        }
    return out;
}

void CheckFixture(const Fixture& f)
{
    Picture oracle;
    ASSERT_TRUE(JBIG2Fixtures::OraclePage(f.data, f.globals, oracle)) << "jbig2dec refuses the stream";
    ASSERT_TRUE(oracle == f.expected) << "jbig2dec does not decode the stream to its source: not a fixture";
    const std::string ours = JBIG2Fixtures::FilterOutput(f.data, f.globals);
    const std::string theirs = PageBytes(oracle, f.defaultPixel);
    EXPECT_EQ(ours.size(), theirs.size());
    const size_t bpr = size_t(oracle.width + 7) / 8;
    for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (ours[i] != theirs[i]) {
            ADD_FAILURE() << "first difference in row " << i / bpr << ", byte " << i % bpr;
            break;
        }
    }
}

std::string Page(int32_t w, int32_t h, int defaultPixel = 0, uint32_t striping = 0)
{
    return Segment(0, 48, {}, PageInformation(uint32_t(w), uint32_t(h), defaultPixel, striping));
}

const int cMovedAt[4][8] = {{-5, 0, 4, -1, -4, -2, 3, -2}, {-5, -1}, {-4, -2}, {-6, -1}};

struct Case {
    std::string name;
    std::function<Fixture()> make;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A page holding one generic region of the picture at (0, 0).
Fixture GenericPage(const Picture& p, int templ, bool moved, bool tpgdon)
{
    int at[8];
    NominalAt(templ, at);
    if (moved)
        std::copy(cMovedAt[templ], cMovedAt[templ] + 8, at);
    Fixture f;
    f.data = Page(p.width, p.height) + Segment(1, 38, {}, GenericRegionData(p, 0, 0, 0, templ, at, tpgdon));
    f.expected = p;
    return f;
}

// Rows repeated in runs, as typical prediction likes them; the first rows
// blank.
Picture RepeatedRows(int32_t w, int32_t h, uint32_t seed)
{
    const Picture d = Drawing(w, h, seed);
    Picture p(w, h);
    for (int32_t y = 3; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p.Set(x, y, d.Get(x, (y / 4) * 4));
    return p;
}

// The reference changed here and there: flipped pixels, a shifted band,
// rows left alone (typical for TPGRON).
Picture Changed(const Picture& reference, uint32_t seed)
{
    Picture p = reference;
    std::mt19937 gen(seed);
    for (int i = 0; i < 40; ++i)
        p.Set(int32_t(gen() % uint32_t(p.width)), int32_t(gen() % uint32_t(p.height)), int(gen() & 1));
    for (int32_t y = p.height / 2; y < p.height / 2 + 5; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            p.Set(x, y, reference.Get(x - 1, y));
    return p;
}

// TPGRON over the page and over an intermediate region. jbig2dec refines
// the page only where the region stands at the page's origin, so the page
// refinements stand there.
Fixture RefinementPage(int templ, bool overPage, bool moved, uint32_t seed)
{
    const Picture reference = RepeatedRows(53, 38, seed);
    const Picture target = Changed(reference, seed + 100);
    int genericAt[8];
    NominalAt(0, genericAt);
    int at[4] = {-1, -1, -1, -1};
    if (moved) {
        at[0] = -2;
        at[2] = 1;
        at[3] = 1;
    }
    Fixture f;
    f.expected = Picture(70, 50);
    f.data = Page(70, 50) + Segment(1, 38, {}, GenericRegionData(reference, 0, 0, 0, 0, genericAt, false));
    Compose(f.expected, reference, 0, 0, 0);
    if (overPage) {
        f.data += Segment(2, 42, {}, RefinementRegionData(target, reference, 0, 0, 4, templ, at, true));
        Compose(f.expected, target, 0, 0, 4);
    } else {
        // An intermediate refinement of the page, kept, then refined onto
        // the page elsewhere.
        const Picture second = Changed(target, seed + 200);
        f.data += Segment(2, 40, {}, RefinementRegionData(target, reference, 0, 0, 0, templ, at, true)) +
                  Segment(3, 42, {2}, RefinementRegionData(second, target, 9, 6, 4, templ, at, true));
        Compose(f.expected, second, 9, 6, 4);
    }
    return f;
}

// A drawn page and a region put on it with the operator, across the left and
// top edges, and again across the right and bottom ones.
Fixture OperatorPage(int op)
{
    const Picture background = Drawing(45, 33, 60);
    const Picture region = Drawing(20, 14, 61 + op);
    int at[8];
    NominalAt(0, at);
    Fixture f;
    f.data = Page(45, 33) + Segment(1, 38, {}, GenericRegionData(background, 0, 0, 0, 0, at, false)) +
             Segment(2, 38, {}, GenericRegionData(region, -3, -2, op, 0, at, false)) +
             Segment(3, 38, {}, GenericRegionData(region, 37, 27, op, 0, at, false)) +
             Segment(4, 38, {}, GenericRegionData(region, 12, 9, op, 0, at, false));
    f.expected = background;
    // Region positions are unsigned: (-3, -2) reads as (2^32 - 3, 2^32 - 2),
    // off the page.
    Compose(f.expected, region, 37, 27, op);
    Compose(f.expected, region, 12, 9, op);
    return f;
}

// A page of unknown height in stripes of at most 16 rows, grown by its
// regions, with an end-of-stripe segment after each stripe; default pixel 1.
Fixture StripedPage()
{
    Fixture f;
    f.defaultPixel = 1;
    f.data = Page(37, 0xFFFFFFFF, 1, 0x8000 | 16);
    f.expected = Picture(37, 45, 1);
    int at[8];
    NominalAt(1, at);
    const int32_t tops[] = {0, 16, 32};
    const int32_t heights[] = {16, 16, 13};
    uint32_t number = 1;
    for (int s = 0; s < 3; ++s) {
        const Picture band = Drawing(30, heights[s], 70 + s);
        f.data += Segment(number++, 38, {}, GenericRegionData(band, 4, tops[s], 2, 1, at, false));
        f.data += Segment(number++, 50, {}, U32(uint32_t(tops[s] + heights[s] - 1)));
        Compose(f.expected, band, 4, tops[s], 2);
    }
    f.data += Segment(number, 49, {}, "");
    return f;
}

// Globals that the page does not use (an extension and a profiles segment)
// are read apart from it.
Fixture GlobalsPage()
{
    const Picture picture = Drawing(33, 21, 80);
    int at[8];
    NominalAt(3, at);
    Fixture f;
    f.globals = Segment(1, 62, {}, U32(0x20000000) + "ignored", true) + Segment(2, 52, {}, U32(0), true);
    f.data = Page(40, 30) + Segment(3, 38, {}, GenericRegionData(picture, 4, 6, 0, 3, at, true));
    f.expected = Picture(40, 30);
    Compose(f.expected, picture, 4, 6, 0);
    return f;
}

// A region whose code lacks its final 0xFF 0xAC, followed by another region.
Fixture NoMarkerPage()
{
    const Picture first = Drawing(40, 20, 90);
    const Picture second = Drawing(16, 9, 91);
    int at[8];
    NominalAt(2, at);
    std::string data = GenericRegionData(first, 0, 0, 0, 2, at, false);
    EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xAC");
    data.resize(data.size() - 2);
    Fixture f;
    f.data = Page(40, 30) + Segment(1, 38, {}, data) +
             Segment(2, 38, {}, GenericRegionData(second, 20, 18, 2, 2, at, true));
    f.expected = Picture(40, 30);
    Compose(f.expected, first, 0, 0, 0);
    Compose(f.expected, second, 20, 18, 2);
    return f;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int t = 0; t < 4; ++t) {
        const std::string n = std::to_string(t);
        cases.push_back({"Template" + n, [t] { return GenericPage(Drawing(67, 45, 10 + t), t, false, false); }});
        cases.push_back({"Template" + n + "MovedAT", [t] { return GenericPage(Drawing(93, 31, 20 + t), t, true, false); }});
        cases.push_back({"Template" + n + "TPGDON", [t] { return GenericPage(RepeatedRows(61, 50, 30 + t), t, false, true); }});
    }
    for (bool eofb : {true, false}) {
        cases.push_back({eofb ? "MMRWithEndOfBlock" : "MMRWithoutEndOfBlock", [eofb] {
                             const Picture p = Drawing(203, 77, eofb ? 40 : 41);
                             Fixture f;
                             f.data = Page(p.width, p.height) +
                                      Segment(1, 38, {}, MMRRegionData(p, 0, 0, 0, JBIG2Fixtures::Group4(p, eofb))) +
                                      Segment(2, 49, {}, "");
                             f.expected = p;
                             return f;
                         }});
    }
    for (int t = 0; t < 2; ++t) {
        for (bool overPage : {false, true}) {
            for (bool moved : {false, true}) {
                if (t == 1 && moved)
                    continue;
                const std::string n = "Refinement" + std::to_string(t) + (overPage ? "OverPage" : "OverIntermediate") +
                                      (moved ? "MovedAT" : "");
                cases.push_back({n, [t, overPage, moved] { return RefinementPage(t, overPage, moved, 50 + t); }});
            }
        }
    }
    for (int op = 0; op < 5; ++op)
        cases.push_back({"Operator" + std::to_string(op), [op] { return OperatorPage(op); }});
    cases.push_back({"StripedPage", StripedPage});
    cases.push_back({"GlobalsAndPage", GlobalsPage});
    cases.push_back({"RegionWithoutMarker", NoMarkerPage});
    return cases;
}

class JBIG2Oracle : public ::testing::TestWithParam<Case> {};

TEST_P(JBIG2Oracle, FilterPageIsJbig2decPage)
{
    CheckFixture(GetParam().make());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JBIG2Oracle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

namespace {

// The eight CCITT charts, as a template-0 TPGDON region and as an MMR region.
TEST(JBIG2OracleCharts, EightChartsInBothCodings)
{
    for (int chart = 1; chart <= 8; ++chart) {
        Picture p;
        ASSERT_TRUE(JBIG2Fixtures::Chart(chart, p)) << chart;
        for (bool mmr : {false, true}) {
            SCOPED_TRACE(std::to_string(chart) + (mmr ? " MMR" : " arithmetic"));
            Fixture f;
            f.data = JBIG2Fixtures::PictureStream(p, mmr);
            f.expected = p;
            CheckFixture(f);
        }
    }
}

}  // namespace
