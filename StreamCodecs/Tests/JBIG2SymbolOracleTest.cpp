// Symbol dictionaries and text regions made by the test encoder: jbig2dec
// must decode each stream to the page it was made from, then the filter must
// give jbig2dec's page byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <functional>
#include <map>
#include <random>

#include "JBIG2Fixtures.h"
#include "JBIG2SymbolEncoder.h"
#include "OracleTools.h"

using namespace JBIG2TestEncoder;
using JBIG2Fixtures::CheckAgainstOracle;

namespace {

// What one case hands to the check: the page stream, a globals stream (left empty unless a
// dictionary lives there), and the page that both jbig2dec and the filter must produce.
struct Fixture {
    std::string data;
    std::string globals;
    Picture expected;
};

std::string Page(int32_t w, int32_t h)
{
    // Segment 0 of type 48, the page information segment in T.88, referring to nothing; the text
    // regions below sit at (5, 7) with size 80 x 50, so they stay inside the 90 x 64 pages built
    // here.
    return Segment(0, 48, {}, PageInformation(uint32_t(w), uint32_t(h), 0));
}

// A blob of ink with a hole or two, never empty: letters as far as a
// decoder cares.
Picture Glyph(int32_t w, int32_t h, uint32_t seed)
{
    // The generator is seeded from `seed`, so the same arguments always give the same glyph; this
    // keeps the fixtures reproducible from run to run.
    std::mt19937 gen(seed);
    Picture p(w, h);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Normalising by half the size plus 0.01 pulls the edge pixels just inside the unit
            // ellipse. For example, w = 2, h = 4 at (0, 0) gives dx = -0.495, dy = -0.746 and r =
            // 0.80, so even the thinnest glyph has ink.
            const double dx = (x - cx) / (w / 2.0 + 0.01), dy = (y - cy) / (h / 2.0 + 0.01);
            const double r = dx * dx + dy * dy;
            // Pixels on the outer ring (0.3 < r < 1) are always ink; inside that, about one in
            // four is ink, which gives the holes.
            p.Set(x, y, r < 1.0 && (r > 0.3 || (gen() % 4) == 0));
        }
    // One random pixel is set on top of that, so the bitmap has at least one ink pixel whatever
    // the ellipse test gave.
    p.Set(int32_t(gen() % uint32_t(w)), int32_t(gen() % uint32_t(h)), 1);
    return p;
}

// Glyphs in height classes: heights drawn from a few.
std::vector<Picture> Glyphs(size_t n, uint32_t seed)
{
    // Widths run from 2 to 15; heights come from the table, where 7 appears twice and so is drawn
    // twice as often. Each glyph gets its own seed, seed * 100 + i.
    std::mt19937 gen(seed);
    static const int32_t cHeights[] = {4, 7, 7, 11, 16};
    std::vector<Picture> glyphs;
    for (size_t i = 0; i < n; ++i)
        glyphs.push_back(Glyph(2 + int32_t(gen() % 14), cHeights[gen() % 5], seed * 100 + uint32_t(i)));
    // By height, then width: Huffman's standard width differences are never
    // negative.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Picture& a, const Picture& b) {
        // Runs of equal height become one height class in SymbolDictData, so this order gives one
        // class per distinct height. The stable sort keeps equal-sized glyphs in the order they
        // were drawn.
        return a.height != b.height ? a.height < b.height : a.width < b.width;
    });
    return glyphs;
}

// Each glyph becomes a cGeneric NewSymbol with id and differences left at zero; only `bitmap`
// matters for that kind.
std::vector<NewSymbol> AsGeneric(const std::vector<Picture>& glyphs)
{
    std::vector<NewSymbol> out;
    for (const Picture& g : glyphs) {
        NewSymbol s;
        s.bitmap = g;
        out.push_back(s);
    }
    return out;
}

// The picture changed a little, grown by (dw, dh).
Picture Varied(const Picture& p, int32_t dw, int32_t dh, uint32_t seed)
{
    std::mt19937 gen(seed);
    // The new picture is the old size grown by (dw, dh); it is filled from p over its whole area
    // and then disturbed.
    Picture q(p.width + dw, p.height + dh);
    for (int32_t y = 0; y < q.height; ++y)
        for (int32_t x = 0; x < q.width; ++x)
            q.Set(x, y, p.Get(x, y));
    // Three random pixels get a random value, which may equal what was already there, so the
    // picture can differ from p in zero to three pixels.
    for (int i = 0; i < 3; ++i)
        q.Set(int32_t(gen() % uint32_t(q.width)), int32_t(gen() % uint32_t(q.height)), int(gen() & 1));
    return q;
}

// Instances spread over a region, some across its edges.
std::vector<Instance> Scatter(size_t n, const std::vector<Picture>& symbols, int32_t w, int32_t h, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<Instance> out;
    for (size_t i = 0; i < n; ++i) {
        Instance in;
        // The id is drawn modulo the symbol count, so `symbols` must not be empty.
        in.id = uint32_t(gen() % symbols.size());
        // gen() % (w + 6) - 4 gives x from -4 to w + 1; with w = 80 that is -4 to 81, so glyphs up
        // to 15 wide cross both the left and the right edge. The same holds for y against h.
        in.x = int64_t(gen() % uint32_t(w + 6)) - 4;
        in.y = int64_t(gen() % uint32_t(h + 6)) - 4;
        out.push_back(in);
    }
    return out;
}

// A page with one dictionary of generic symbols and one text region.
Fixture DictionaryAndRegion(const SymbolDictCoding& dc, TextRegionCoding tc, size_t glyphs, size_t instances,
                            uint32_t seed, int externalOp = 0)
{
    std::vector<NewSymbol> symbols = AsGeneric(Glyphs(glyphs, seed));
    std::vector<Picture> exported;
    Fixture f;
    // Segment 1 is type 0, a symbol dictionary, with no input symbols. Because `exportRuns` is
    // left empty here, `exported` receives every new symbol.
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(dc, {}, symbols, &exported));
    // The region size is set here whatever the caller put in `tc`; `tc` is taken by value, so the
    // caller's copy is left as it was.
    tc.width = 80;
    tc.height = 50;
    std::vector<Instance> placed = Scatter(instances, exported, tc.width, tc.height, seed + 1);
    Picture region;
    // Segment 2 is type 6, an immediate text region, referring to dictionary 1; `region` receives
    // the composed 80 x 50 bitmap.
    f.data += Segment(2, 6, {1}, TextRegionData(tc, 5, 7, externalOp, exported, placed, &region));
    // Segment 3 is type 49, end of page, with no data.
    f.data += Segment(3, 49, {}, "");
    f.expected = Picture(90, 64);
    // The expected page is a blank 90 x 64 page with the region composed at (5, 7) using the same
    // external operator the segment announces.
    Compose(f.expected, region, 5, 7, externalOp);
    return f;
}

Fixture DictionaryTemplate(int templ, bool moved)
{
    SymbolDictCoding dc;
    dc.templ = templ;
    // Start from the nominal AT positions for the template, so that the unmoved case differs from
    // the moved one only in the AT pixels.
    NominalAt(templ, dc.at);
    if (moved) {
        // The template 0 row sets four AT pairs. The rows for templates 1 to 3 set one pair and
        // leave the other six entries zero-initialised; the copy takes all eight.
        static const int cMoved[4][8] = {{-3, 0, 2, -1, -2, -2, 1, -2}, {-4, -1}, {-3, -2}, {-5, -1}};
        std::copy(cMoved[templ], cMoved[templ] + 8, dc.at);
    }
    TextRegionCoding tc;
    // Seeds 10 to 17 keep the glyphs different across the eight template cases.
    return DictionaryAndRegion(dc, tc, 14, 30, 10 + uint32_t(templ) + (moved ? 4 : 0));
}

Fixture Corner(int corner, bool transposed)
{
    TextRegionCoding tc;
    tc.corner = corner;
    tc.transposed = transposed;
    // logStrips 1 means strips two pixels high, so the corner and transposition rules act on many
    // strips.
    tc.logStrips = 1;
    // Seeds 30 to 37, one for each corner and transposition pair.
    return DictionaryAndRegion(SymbolDictCoding(), tc, 9, 40, 30 + uint32_t(corner) * 2 + (transposed ? 1 : 0));
}

Fixture Strips(int logStrips, int32_t firstDT)
{
    TextRegionCoding tc;
    tc.logStrips = logStrips;
    tc.corner = 0;
    // A non-zero firstDT moves the first strip's T value away from zero.
    tc.firstDT = firstDT;
    return DictionaryAndRegion(SymbolDictCoding(), tc, 9, 45, 40 + uint32_t(logStrips));
}

Fixture SOffset(int32_t offset, bool transposed)
{
    TextRegionCoding tc;
    tc.dsOffset = offset;
    tc.transposed = transposed;
    // Strips of 4. The offsets used by the cases, -16 and 15, are the two ends of the 5-bit signed
    // S offset field in the region flags.
    tc.logStrips = 2;
    // offset + 16 maps -16 and 15 to seeds 50 and 81.
    return DictionaryAndRegion(SymbolDictCoding(), tc, 9, 40, 50 + uint32_t(offset + 16));
}

// Operators 0 to 3 for the symbols, the region then put onto a drawn page
// with the same operator; 4 (REPLACE) as the region's own operator. Default
// pixel 1 for XNOR, so that it shows.
Fixture Operator(int op)
{
    // A drawn background, different for each operator, so that every combination rule leaves
    // visible traces.
    const Picture background = JBIG2Fixtures::Drawing(90, 64, 70 + uint32_t(op));
    int at[8];
    NominalAt(0, at);
    std::vector<NewSymbol> symbols = AsGeneric(Glyphs(8, 60 + uint32_t(op)));
    std::vector<Picture> exported;
    Fixture f;
    // Segment 1 is type 38, an immediate generic region, laying the background over the whole page
    // with template 0 and nominal AT. Segment 2 is the dictionary.
    f.data = Page(90, 64) + Segment(1, 38, {}, GenericRegionData(background, 0, 0, 0, 0, at, false)) +
             Segment(2, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols, &exported));
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    // Symbol operators only go from 0 to 3, so REPLACE (4) uses OR for the symbols and applies
    // only to the region's placement.
    tc.op = op == 4 ? 0 : op;
    tc.defaultPixel = op == 3 ? 1 : 0;
    Picture region;
    // The region refers to the dictionary segment 2 alone; the generic region segment 1 supplies
    // no symbols.
    f.data += Segment(3, 6, {2}, TextRegionData(tc, 5, 7, op, exported, Scatter(35, exported, 80, 50, 61), &region));
    // Expected is the background with the region put onto it using the same operator.
    f.expected = background;
    Compose(f.expected, region, 5, 7, op);
    return f;
}

// Refinement in a text region: instances refined with size and position
// differences, both templates.
Fixture RefinedRegion(int templ)
{
    std::vector<NewSymbol> symbols = AsGeneric(Glyphs(6, 80 + uint32_t(templ)));
    std::vector<Picture> exported;
    Fixture f;
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, symbols, &exported));
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    tc.refine = true;
    tc.refinementTemplate = templ;
    // The refinement AT pixels are given as two (x, y) pairs; both templates receive the same
    // values.
    tc.refinementAt[0] = -2;
    tc.refinementAt[1] = -1;
    tc.refinementAt[2] = 1;
    tc.refinementAt[3] = 1;
    std::vector<Instance> placed = Scatter(24, exported, tc.width, tc.height, 90 + uint32_t(templ));
    // The differences come from a fixed seed 7, so both templates refine the same instances by the
    // same amounts.
    std::mt19937 gen(7);
    // Only even-index instances are refined; the odd ones are placed plain, so both paths appear
    // in one region.
    for (size_t i = 0; i < placed.size(); i += 2) {
        Instance& in = placed[i];
        in.refine = true;
        // rdw runs from -1 to 3 and rdh from -2 to 2; rdx and rdy run from -1 to 1.
        in.rdw = int32_t(gen() % 5) - 1;
        in.rdh = int32_t(gen() % 5) - 2;
        in.rdx = int32_t(gen() % 3) - 1;
        in.rdy = int32_t(gen() % 3) - 1;
        const Picture& s = exported[in.id];
        // A glyph 2 wide with rdw = -1 would stay at width 1, but a 4-high glyph with rdh = -2...
        // is still 2 high. Only a size below 1 resets both size differences to 0; rdx and rdy are
        // kept.
        if (s.width + in.rdw < 1 || s.height + in.rdh < 1)
            in.rdw = in.rdh = 0;
        // The refined bitmap has the grown size, and the per-instance seed makes each one differ.
        in.refined = Varied(s, in.rdw, in.rdh, uint32_t(i));
    }
    Picture region;
    f.data += Segment(2, 6, {1}, TextRegionData(tc, 5, 7, 0, exported, placed, &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// A second dictionary refining and aggregating the first one's symbols;
// `several` adds aggregates of several instances (of the input symbols and
// of the dictionary's own earlier ones; one of them refined with
// `refineInAggregate`).
Fixture Aggregation(int templ, bool several, bool refineInAggregate)
{
    std::vector<NewSymbol> base = AsGeneric(Glyphs(6, 100 + uint32_t(templ)));
    std::vector<Picture> inputs;
    Fixture f;
    // The first dictionary's exported symbols become `inputs`, the input symbols of the second
    // dictionary.
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, base, &inputs));
    SymbolDictCoding dc;
    dc.refAgg = true;
    dc.refinementTemplate = templ;
    // The refinement AT values are set here for both templates.
    dc.refinementAt[0] = -1;
    dc.refinementAt[1] = -1;
    dc.refinementAt[2] = -1;
    dc.refinementAt[3] = 1;
    std::vector<NewSymbol> made;
    std::mt19937 gen(5 + uint32_t(templ));
    // Four refinements, one each of inputs 0 to 3. Each is one column wider and keeps the input's
    // height, with rdx and rdy drawn from -1 to 1.
    for (uint32_t i = 0; i < 4; ++i) {
        NewSymbol s;
        s.kind = NewSymbol::cRefinement;
        s.id = i;
        s.rdx = int32_t(gen() % 3) - 1;
        s.rdy = int32_t(gen() % 3) - 1;
        s.bitmap = Varied(inputs[i], 1, 0, i);
        made.push_back(s);
    }
    if (several) {
        // Three aggregates, 30, 34 and 38 wide and 18 high, with 3, 4 and 5 instances.
        for (uint32_t k = 0; k < 3; ++k) {
            NewSymbol s;
            s.kind = NewSymbol::cAggregate;
            s.bitmap = Picture(30 + int32_t(k) * 4, 18);
            for (uint32_t j = 0; j < 3 + k; ++j) {
                Instance in;
                // Input symbols and the refined new ones so far.
                in.id = uint32_t(gen() % (inputs.size() + 4));
                // The first instance starts at x = -1, so it crosses the aggregate's left edge.
                in.x = int64_t(j) * 8 - 1;
                in.y = int64_t(gen() % 6);
                if (j == 1 && refineInAggregate) {
                    // The reference bitmap is found from `made` before the sort below; that lookup
                    // is valid because only refinements sit at indexes 0 to 3 at this point.
                    const Picture& ref = in.id < inputs.size() ? inputs[in.id] : made[in.id - inputs.size()].bitmap;
                    in.refine = true;
                    in.rdw = 1;
                    in.rdh = 1;
                    in.refined = Varied(ref, 1, 1, 40 + j + k);
                }
                s.instances.push_back(in);
            }
            made.push_back(s);
        }
        // Aggregates are 18 high and the glyphs at most 16 high, so they sort after every
        // refinement. The refinements are already in rising height order from Glyphs, and the
        // stable sort leaves them at indexes 0 to 3.
        std::stable_sort(made.begin(), made.end(),
                         [](const NewSymbol& a, const NewSymbol& b) { return a.bitmap.height < b.bitmap.height; });
        // Aggregates refer to symbols by index: keep refinements, whose
        // heights are the inputs', ahead of them.
    }
    std::vector<Picture> exported;
    // With no export runs, `exported` holds only the new symbols, and the region uses just those.
    f.data += Segment(2, 0, {1}, SymbolDictData(dc, inputs, made, &exported));
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    Picture region;
    // The region refers to dictionary 2 only.
    f.data += Segment(3, 6, {2}, TextRegionData(tc, 5, 7, 0, exported, Scatter(20, exported, 80, 50, 3), &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// Export runs that leave symbols out, and export input symbols too.
Fixture PartialExports()
{
    std::vector<NewSymbol> first = AsGeneric(Glyphs(5, 120));
    std::vector<Picture> inputs;
    SymbolDictCoding a;
    // The first dictionary uses template 2 with its nominal AT pixels.
    a.templ = 2;
    NominalAt(2, a.at);
    Fixture f;
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(a, {}, first, &inputs));
    std::vector<NewSymbol> second = AsGeneric(Glyphs(9, 121));
    SymbolDictCoding b;
    // Inputs 0-4, new 5-13: not 0-1, export 2-3, not 4-6, export 7-9, not
    // 10, export 11-13.
    b.exportRuns = {2, 2, 3, 3, 1, 3};
    std::vector<Picture> exported;
    f.data += Segment(2, 0, {1}, SymbolDictData(b, inputs, second, &exported));
    EXPECT_EQ(exported.size(), 8u);
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    Picture region;
    // The region draws only from the eight exported symbols, in export order.
    f.data += Segment(3, 6, {2}, TextRegionData(tc, 5, 7, 0, exported, Scatter(30, exported, 80, 50, 4), &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// A dictionary retains its contexts; a later one goes on from them.
Fixture RetainedContexts()
{
    SymbolDictCoding a;
    a.templ = 1;
    // A later dictionary that goes on from retained contexts is copied from this one, so it has
    // the same template and AT pixels.
    NominalAt(1, a.at);
    a.retain = true;
    RetainedStats retained;
    std::vector<NewSymbol> first = AsGeneric(Glyphs(7, 130));
    std::vector<Picture> inputs;
    Fixture f;
    // With `retain` set, `retained` receives the context tables this dictionary ends with.
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(a, {}, first, &inputs, &retained));
    // Copying `a` keeps the template and AT pixels equal, so the retained tables fit the second
    // dictionary's contexts.
    SymbolDictCoding b = a;
    b.useRetained = true;
    b.retain = false;
    std::vector<NewSymbol> second = AsGeneric(Glyphs(7, 131));
    std::vector<Picture> exported;
    f.data += Segment(2, 0, {1}, SymbolDictData(b, inputs, second, &exported, &retained));
    // The region refers to segments 1 and 2 in that order, so its symbols are dictionary 1's
    // exports followed by dictionary 2's.
    std::vector<Picture> all = inputs;
    all.insert(all.end(), exported.begin(), exported.end());
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    Picture region;
    f.data += Segment(3, 6, {1, 2}, TextRegionData(tc, 5, 7, 0, all, Scatter(30, all, 80, 50, 5), &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// Symbols from a dictionary in the globals and one on the page.
Fixture TwoDictionaries()
{
    std::vector<NewSymbol> first = AsGeneric(Glyphs(6, 140));
    std::vector<NewSymbol> second = AsGeneric(Glyphs(5, 141));
    std::vector<Picture> a, b;
    Fixture f;
    // The final `true` puts the dictionary into the globals stream; it is numbered 1 there, and
    // the page's own dictionary is numbered 2.
    f.globals = Segment(1, 0, {}, SymbolDictData(SymbolDictCoding(), {}, first, &a), true);
    f.data = Page(90, 64) + Segment(2, 0, {}, SymbolDictData(SymbolDictCoding(), {}, second, &b));
    std::vector<Picture> all = a;
    all.insert(all.end(), b.begin(), b.end());
    TextRegionCoding tc;
    tc.width = 80;
    tc.height = 50;
    tc.corner = 0;
    // Strips of 8 from the bottom-left corner.
    tc.logStrips = 3;
    Picture region;
    // The symbol list joins the globals dictionary's symbols first, matching the order of the
    // referred segments 1 and 2.
    f.data += Segment(3, 6, {1, 2}, TextRegionData(tc, 5, 7, 0, all, Scatter(40, all, 80, 50, 6), &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// A user table over -8 .. 111 in five lines, with both range lines and
// optionally OOB.
UserTable Wide(bool oob)
{
    UserTable t;
    t.lowest = -8;
    t.highest = 112;
    // Five table lines. Each pair is passed through to UserTableData and CodeFor unchanged.
    t.lines = {{3, 3}, {3, 3}, {3, 4}, {3, 5}, {3, 6}};
    t.lowerLength = 4;
    t.upperLength = 4;
    t.oob = oob;
    // The out-of-band line gets a code length only when it is present.
    t.oobLength = oob ? 4 : 0;
    t.prefixBits = 3;
    t.rangeBits = 3;
    return t;
}

// Huffman-coded dictionary and region with the tables the selections name;
// `user` puts code table segments (numbers 10 up) before them for every
// selection past the standard ones.
struct HuffmanChoice {
    // Table selections as the segment flags hold them. The values 3 for dh, dw, fs, ds and dt, and
    // 1 for size, make HuffmanPage add a user table.
    int dh = 0, dw = 0, size = 0;
    bool mmr = false;
    int fs = 0, ds = 0, dt = 0;
    int logStrips = 0, corner = 1;
    bool transposed = false;
    int32_t dsOffset = 0;
};

Fixture HuffmanPage(const HuffmanChoice& h, uint32_t seed)
{
    Fixture f;
    f.data = Page(90, 64);
    // Code table segments are numbered from 10 upward, apart from the dictionary (1) and the
    // region (2).
    uint32_t number = 10;
    std::vector<uint32_t> dictTables, regionTables;
    SymbolDictCoding dc;
    dc.huffman = true;
    dc.dhTable = h.dh;
    dc.dwTable = h.dw;
    dc.sizeTable = h.size;
    // Each call appends a type 53 table segment to the stream right away, before the segment that
    // refers to it. It adds that table's codes and its segment number in step, so the n-th user
    // selection matches the n-th referred table.
    auto user = [&](bool oob, std::vector<HuffCode>& codes, std::vector<uint32_t>& refs) {
        const UserTable t = Wide(oob);
        f.data += Segment(number, 53, {}, UserTableData(t));
        codes.push_back(CodeFor(t));
        refs.push_back(number++);
    };
    // The checks run in the order of the dictionary's selections: height difference, width
    // difference, then aggregate size.
    if (h.dh == 3)
        user(false, dc.userCodes, dictTables);
    if (h.dw == 3)
        user(true, dc.userCodes, dictTables);
    if (h.size == 1)
        user(false, dc.userCodes, dictTables);
    if (h.mmr)
        dc.mmr = [](const Picture& p) { return JBIG2Fixtures::Group4(p, false); };
    std::vector<NewSymbol> symbols = AsGeneric(Glyphs(12, seed));
    std::vector<Picture> exported;
    f.data += Segment(1, 0, dictTables, SymbolDictData(dc, {}, symbols, &exported));
    TextRegionCoding tc;
    tc.huffman = true;
    tc.width = 80;
    tc.height = 50;
    tc.fsTable = h.fs;
    tc.dsTable = h.ds;
    tc.dtTable = h.dt;
    tc.logStrips = h.logStrips;
    tc.corner = h.corner;
    tc.transposed = h.transposed;
    tc.dsOffset = h.dsOffset;
    // The region refers to the dictionary first, then to any user tables in selection order.
    regionTables.push_back(1);
    if (h.fs == 3)
        user(false, tc.userCodes, regionTables);
    // The S-difference table has OOB, which ends a strip; the first S and T tables have none.
    if (h.ds == 3)
        user(true, tc.userCodes, regionTables);
    if (h.dt == 3)
        user(false, tc.userCodes, regionTables);
    Picture region;
    f.data += Segment(2, 6, regionTables,
                      TextRegionData(tc, 5, 7, 0, exported, Scatter(40, exported, 80, 50, seed + 1), &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// Huffman-coded refinement: refined instances in a region (its own tables
// for the differences and the size), and a dictionary refining (one
// instance) and, with `several`, aggregating another's symbols.
Fixture HuffmanRefinement(int templ, bool userSize, bool several)
{
    std::vector<NewSymbol> base = AsGeneric(Glyphs(6, 150 + uint32_t(templ)));
    std::vector<Picture> inputs;
    SymbolDictCoding first;
    first.huffman = true;
    Fixture f;
    // The first dictionary is Huffman coded with the standard tables.
    f.data = Page(90, 64) + Segment(1, 0, {}, SymbolDictData(first, {}, base, &inputs));
    SymbolDictCoding dc;
    dc.huffman = true;
    dc.refAgg = true;
    dc.refinementTemplate = templ;
    std::mt19937 gen(11 + uint32_t(templ));
    std::vector<NewSymbol> made;
    for (uint32_t i = 0; i < 4; ++i) {
        NewSymbol s;
        s.kind = NewSymbol::cRefinement;
        s.id = i;
        s.rdx = int32_t(gen() % 3) - 1;
        s.rdy = int32_t(gen() % 3) - 1;
        // The seeds 20 to 23 make these refinements differ from the arithmetic ones in
        // Aggregation.
        s.bitmap = Varied(inputs[i], 1, 0, i + 20);
        made.push_back(s);
    }
    // Two aggregates, 26 x 18 with three instances each. Being taller than every glyph, they
    // already come after the refinements in height order.
    for (uint32_t k = 0; several && k < 2; ++k) {
        NewSymbol s;
        s.kind = NewSymbol::cAggregate;
        s.bitmap = Picture(26, 18);
        for (uint32_t j = 0; j < 3; ++j) {
            Instance in;
            in.id = uint32_t(gen() % (inputs.size() + 4));
            in.x = int64_t(j) * 8;
            in.y = int64_t(gen() % 5);
            // Only template 1 refines an instance inside an aggregate, making it one row taller.
            if (j == 2 && templ == 1) {
                const Picture& ref = in.id < inputs.size() ? inputs[in.id] : made[in.id - inputs.size()].bitmap;
                in.refine = true;
                in.rdh = 1;
                in.refined = Varied(ref, 0, 1, 60 + k);
            }
            s.instances.push_back(in);
        }
        made.push_back(s);
    }
    std::vector<Picture> exported;
    f.data += Segment(2, 0, {1}, SymbolDictData(dc, inputs, made, &exported));
    TextRegionCoding tc;
    tc.huffman = true;
    tc.width = 80;
    tc.height = 50;
    tc.refine = true;
    tc.refinementTemplate = templ;
    tc.refinementAt[0] = -2;
    tc.refinementAt[1] = -1;
    tc.refinementAt[2] = 1;
    tc.refinementAt[3] = 1;
    // These are the standard table choices for the four refinement differences, one bit each in
    // the region flags.
    tc.rdwTable = 0;
    tc.rdhTable = 1;
    tc.rdxTable = 1;
    tc.rdyTable = 0;
    std::vector<uint32_t> refs{2};
    if (userSize) {
        UserTable t = Wide(false);
        // The size table reuses Wide's lines over 0 to 120, as segment 20.
        t.lowest = 0;
        t.highest = 120;
        f.data += Segment(20, 53, {}, UserTableData(t));
        // rsizeTable 1 selects a user table; its codes are the only entry in `userCodes`.
        tc.rsizeTable = 1;
        tc.userCodes.push_back(CodeFor(t));
        // The region refers to dictionary 2 and then to table 20.
        refs.push_back(20);
    }
    std::vector<Instance> placed = Scatter(20, exported, 80, 50, 12);
    // Odd-index instances are refined, with rdw, rdh and rdx each from -1 to 1 and rdy always 0.
    for (size_t i = 1; i < placed.size(); i += 2) {
        Instance& in = placed[i];
        const Picture& s = exported[in.id];
        in.refine = true;
        in.rdw = int32_t(gen() % 3) - 1;
        in.rdh = int32_t(gen() % 3) - 1;
        in.rdx = int32_t(gen() % 3) - 1;
        in.rdy = 0;
        if (s.width + in.rdw < 1 || s.height + in.rdh < 1)
            in.rdw = in.rdh = 0;
        in.refined = Varied(s, in.rdw, in.rdh, uint32_t(i) + 70);
    }
    Picture region;
    f.data += Segment(3, 6, refs, TextRegionData(tc, 5, 7, 0, exported, placed, &region));
    f.expected = Picture(90, 64);
    Compose(f.expected, region, 5, 7, 0);
    return f;
}

// One parameterised case: a name that gtest uses as the test-name suffix, and a builder that runs
// only when that case runs.
struct Case {
    std::string name;
    std::function<Fixture()> make;
};

// gtest finds this overload through the Case type, so failure reports print the case name instead
// of the object's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The names must stay unique and built only of letters and digits, because gtest uses them as test
// names.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int t = 0; t < 4; ++t) {
        cases.push_back({"DictionaryTemplate" + std::to_string(t), [t] { return DictionaryTemplate(t, false); }});
        // Eight template cases in all: each of the four templates with nominal and with moved AT
        // pixels.
        cases.push_back({"DictionaryTemplate" + std::to_string(t) + "MovedAT", [t] { return DictionaryTemplate(t, true); }});
    }
    static const char* cCorners[] = {"BottomLeft", "TopLeft", "BottomRight", "TopRight"};
    // Eight cases: four corners, each plain and transposed.
    for (int corner = 0; corner < 4; ++corner)
        for (bool transposed : {false, true})
            cases.push_back({std::string(cCorners[corner]) + (transposed ? "Transposed" : ""),
                             [corner, transposed] { return Corner(corner, transposed); }});
    for (int s = 0; s < 4; ++s)
        cases.push_back({"StripSize" + std::to_string(1 << s), [s] { return Strips(s, s == 2 ? 3 : 0); }});
    for (int32_t offset : {-16, 15})
        for (bool transposed : {false, true})
            cases.push_back({"SOffset" + std::string(offset < 0 ? "Minus16" : "15") + (transposed ? "Transposed" : ""),
                             [offset, transposed] { return SOffset(offset, transposed); }});
    // Operators 0 to 3 for the symbols, and 4 for REPLACE as the region's own operator.
    for (int op = 0; op < 5; ++op)
        cases.push_back({"Operator" + std::to_string(op), [op] { return Operator(op); }});
    for (int t = 0; t < 2; ++t) {
        cases.push_back({"RefinedInstancesTemplate" + std::to_string(t), [t] { return RefinedRegion(t); }});
        cases.push_back({"AggregationOneTemplate" + std::to_string(t), [t] { return Aggregation(t, false, false); }});
        // jbig2dec refines inside aggregates without the dictionary's AT
        // pixels: with template 0 only unrefined instances are checked
        // against it (JBIG2SymbolSource has the refined ones).
        cases.push_back({"AggregationSeveralTemplate" + std::to_string(t),
                         [t] { return Aggregation(t, true, t == 1); }});
    }
    cases.push_back({"PartialExports", PartialExports});
    {
        HuffmanChoice h;
        // The lambdas capture the choice by value, so later changes to h and to other leave the
        // cases already pushed unchanged.
        cases.push_back({"HuffmanStandardRaw", [h] { return HuffmanPage(h, 160); }});
        h.mmr = true;
        cases.push_back({"HuffmanStandardMMR", [h] { return HuffmanPage(h, 161); }});
        HuffmanChoice other;
        other.dh = 1;
        other.dw = 1;
        other.fs = 1;
        other.ds = 1;
        other.dt = 1;
        other.logStrips = 1;
        other.corner = 0;
        // Table 1 for every region and dictionary choice, with strips of 2 from the bottom-left
        // corner.
        cases.push_back({"HuffmanOtherStandardTables", [other] { return HuffmanPage(other, 162); }});
        other.ds = 2;
        other.dt = 2;
        other.logStrips = 3;
        other.corner = 3;
        other.transposed = true;
        other.dsOffset = -3;
        // Table 2 for S and T differences, strips of 8 from the top-right, transposed, with S
        // offset -3.
        cases.push_back({"HuffmanThirdStandardTables", [other] { return HuffmanPage(other, 163); }});
        HuffmanChoice user;
        user.dh = user.dw = 3;
        user.size = 1;
        user.mmr = true;
        user.fs = user.ds = user.dt = 3;
        user.logStrips = 2;
        // Every selection here is a user table, with MMR collective bitmaps and strips of 4.
        cases.push_back({"HuffmanUserTables", [user] { return HuffmanPage(user, 164); }});
    }

    cases.push_back({"TwoDictionariesOneGlobal", TwoDictionaries});
    return cases;
}

class JBIG2SymbolOracle : public ::testing::TestWithParam<Case> {};

TEST_P(JBIG2SymbolOracle, FilterPageIsJbig2decPage)
{
    // Each run builds its fixture anew from the case's builder.
    const Fixture f = GetParam().make();
    CheckAgainstOracle(f.data, f.globals, f.expected);
}

// The generator names each instance after its Case.
INSTANTIATE_TEST_SUITE_P(Fixtures, JBIG2SymbolOracle, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// What jbig2dec does not decode, checked against the encoder's source: the
// filter's page must be the page the stream was made from.
void CheckAgainstSource(const Fixture& f)
{
    // The filter decodes the stream directly; the result is read back at the expected size and
    // compared with the source page.
    const std::string out = JBIG2Fixtures::FilterOutput(f.data, f.globals);
    EXPECT_TRUE(FromFilterOutput(out, f.expected.width, f.expected.height) == f.expected);
}

TEST(JBIG2SymbolSource, RefinedInstanceInsideAggregateTemplate0)
{
    CheckAgainstSource(Aggregation(0, true, true));
}

// Huffman-coded refinements, each an arithmetic part of the size that
// precedes it: jbig2dec decodes their bitmaps otherwise, and reads a
// symbol identifier table before a Huffman-coded aggregate (identifiers
// there are raw bits of the symbol code length).
TEST(JBIG2SymbolSource, HuffmanRefinementAndAggregation)
{
    for (int t = 0; t < 2; ++t)
        for (bool several : {false, true}) {
            SCOPED_TRACE(std::to_string(t) + (several ? " several" : " one"));
            CheckAgainstSource(HuffmanRefinement(t, t == 1, several));
        }
}

TEST(JBIG2SymbolSource, RetainedContextsCarryOver)
{
    // jbig2dec does not keep contexts between dictionaries.
    const Fixture f = RetainedContexts();
    CheckAgainstSource(f);
    // The second dictionary's code holds only with the first one's
    // contexts: without the flag to use them, it decodes to another page.
    std::string changed = f.data;
    // Finds segment 2's header: its 4-byte number followed by a flags byte of 0, which is segment
    // type 0, a symbol dictionary.
    const size_t second = changed.find(std::string("\x00\x00\x00\x02\x00", 5));
    ASSERT_NE(second, std::string::npos);
    // Header: number, flags, referred-to count and number, page, length.
    const size_t flags = second + 4 + 1 + 1 + 1 + 1 + 4;
    ASSERT_EQ(uint8_t(changed[flags]) & 1, 1) << "the use flag is bit 8";
    // Clearing the flag makes the second dictionary start from fresh contexts while its coded data
    // stays the same.
    changed[flags] = char(uint8_t(changed[flags]) & ~1);
    const std::string out = JBIG2Fixtures::FilterOutput(changed, f.globals);
    // Its data was coded from the retained contexts, so with fresh ones the page must come out
    // different.
    EXPECT_FALSE(FromFilterOutput(out, f.expected.width, f.expected.height) == f.expected);
}

// A page's connected components (8-connected), found by scipy.
std::vector<Component> Components(const Picture& page)
{
    // The script reads its input as `data`. A 3 x 3 structure gives 8-connectivity. For each label
    // it emits x, y, width and height as little-endian 32-bit values, followed by one byte per
    // pixel of that label alone, so other components inside the same box stay clear.
    const std::vector<std::string> parts = OracleTools::Python(
        "import numpy as np\n"
        "from scipy import ndimage\n"
        "w, h = struct.unpack('<II', data[:8])\n"
        "bits = np.frombuffer(data[8:], np.uint8).reshape(h, w)\n"
        "lab, n = ndimage.label(bits, structure=np.ones((3, 3)))\n"
        "for i, sl in enumerate(ndimage.find_objects(lab)):\n"
        "    sub = (lab[sl] == i + 1).astype(np.uint8)\n"
        "    out(struct.pack('<IIII', sl[1].start, sl[0].start, sub.shape[1], sub.shape[0]) + sub.tobytes())\n",
        std::string{char(page.width), char(page.width >> 8), char(page.width >> 16), char(page.width >> 24),
                    char(page.height), char(page.height >> 8), char(page.height >> 16), char(page.height >> 24)} +
            std::string(page.pixels.begin(), page.pixels.end()));
    // Reads a little-endian 32-bit value at the given offset, the byte order the script packs
    // with.
    auto u32 = [](const std::string& s, size_t at) {
        return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
               uint32_t(uint8_t(s[at + 3])) << 24;
    };
    std::vector<Component> out;
    for (const std::string& part : parts) {
        Component c;
        c.x = u32(part, 0);
        c.y = u32(part, 4);
        c.bitmap = Picture(int32_t(u32(part, 8)), int32_t(u32(part, 12)));
        // Everything after the 16 header bytes is the component's pixels, one byte each, row by
        // row.
        c.bitmap.pixels.assign(part.begin() + 16, part.end());
        out.push_back(c);
    }
    return out;
}

// The eight CCITT charts as text pages: every connected component a symbol,
// arithmetic and Huffman coded.
TEST(JBIG2SymbolOracleTextPages, EightChartsInBothCodings)
{
    // Each of the eight charts is loaded and split into its components. Every chart must give more
    // than 10 components, which rules out an empty or failed split.
    for (int chart = 1; chart <= 8; ++chart) {
        Picture p;
        ASSERT_TRUE(JBIG2Fixtures::Chart(chart, p));
        const std::vector<Component> components = Components(p);
        ASSERT_GT(components.size(), 10u);
        for (bool huffman : {false, true}) {
            SCOPED_TRACE("chart " + std::to_string(chart) + (huffman ? " Huffman" : " arithmetic"));
            // The stream built from the components must decode back to the chart itself, in both
            // codings and with no globals.
            CheckAgainstOracle(TextPageStream(p.width, p.height, components, huffman), "", p);
        }
    }
}

}  // namespace
