// Arithmetic codes that end long before what their segment decodes: past a
// few bytes of fill the decoder has run out, and the segment is abandoned
// like one cut short, so that the work stays in proportion to the data. Whole
// codes, also without their closing marker, decode as before.
#include <gtest/gtest.h>

#include <memory>

#include "GMemoryException.h"
#include "JBIG2Fixtures.h"
#include "JBIG2HalftoneEncoder.h"
#include "JBIG2PatternDict.h"
#include "JBIG2Stream.h"
#include "JBIG2StringInput.h"
#include "JBIG2SymbolDict.h"
#include "JBIG2SymbolEncoder.h"
#include "TestChild.h"

using namespace JBIG2TestEncoder;
using JBIG2Fixtures::Drawing;

namespace {

const int32_t cW = 200;
const int32_t cH = 150;

std::string Page()
{
    return Segment(0, 48, {}, PageInformation(cW, cH, 0));
}

std::unique_ptr<JBIG2Stream> Decode(const std::string& data)
{
    auto stream = std::make_unique<JBIG2Stream>(new StringInput(data), nullptr);
    stream->DecodePage();
    return stream;
}

void AppendRows(const JBIG2Bitmap& b, std::string& out)
{
    out += std::to_string(b.GetWidth()) + "x" + std::to_string(b.GetHeight()) + ":";
    out.append(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetBytesPerRow()) * size_t(b.GetHeight()));
}

// A kept segment's pixels: a bitmap's rows, a dictionary's symbols or
// patterns one after the other; "none" when the segment is not kept.
std::string Kept(const JBIG2Stream& stream, uint32_t number)
{
    const JBIG2Segment* s = stream.FindSegment(number);
    if (!s)
        return "none";
    std::string out;
    if (s->GetType() == 0) {
        AppendRows(*static_cast<const JBIG2Bitmap*>(s), out);
    } else if (s->GetType() == 1) {
        const auto& dict = *static_cast<const JBIG2SymbolDict*>(s);
        for (size_t i = 0; i < dict.GetCount(); ++i)
            AppendRows(dict.GetSymbol(i), out);
    } else if (s->GetType() == 2) {
        const auto& dict = *static_cast<const JBIG2PatternDict*>(s);
        for (uint32_t i = 0; i < dict.GetCount(); ++i)
            AppendRows(dict.GetPattern(i), out);
    }
    return out;
}

// An arithmetic-coded segment kept by the decoder (an intermediate region or
// a dictionary), after the segments it needs; its data is `header` bytes of
// fields, then the code.
struct CodedSegment {
    std::string name;
    std::string before;
    int type;
    std::vector<uint32_t> referred;
    std::string data;
    size_t header;
};

const uint32_t cNumber = 9;
const size_t cRegionInfo = 17;

std::vector<Picture> Glyphs()
{
    std::vector<Picture> g;
    for (uint32_t i = 0; i < 6; ++i)
        g.push_back(Drawing(24 + int32_t(i) * 3, 30 + int32_t(i) * 4, 70 + i));
    return g;
}

std::vector<NewSymbol> AsNew(const std::vector<Picture>& pictures)
{
    std::vector<NewSymbol> out(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i)
        out[i].bitmap = pictures[i];
    return out;
}

std::vector<CodedSegment> CodedSegments()
{
    std::vector<CodedSegment> cases;
    const Picture picture = Drawing(cW, cH, 61);
    for (int t = 0; t < 4; ++t) {
        int at[8];
        NominalAt(t, at);
        cases.push_back({"generic template " + std::to_string(t), Page(), 36, {},
                         GenericRegionData(picture, 0, 0, 0, t, at, t & 1), cRegionInfo + 1 + (t == 0 ? 8 : 2)});
    }
    const int rat[4] = {-1, -1, -1, -1};
    for (int t = 0; t < 2; ++t)
        cases.push_back({"refinement template " + std::to_string(t), Page(), 40, {},
                         RefinementRegionData(picture, Picture(cW, cH), 0, 0, 0, t, rat, t == 1),
                         cRegionInfo + 1 + (t == 0 ? 4 : 0)});
    // A dictionary of generic symbols, then a text region placing them.
    const std::vector<Picture> glyphs = Glyphs();
    std::vector<NewSymbol> symbols = AsNew(glyphs);
    std::vector<Picture> exported;
    const std::string dict = SymbolDictData(SymbolDictCoding(), {}, symbols, &exported);
    cases.push_back({"symbol dictionary", Page(), 0, {}, dict, 2 + 8 + 4 + 4});
    TextRegionCoding tc;
    tc.width = cW;
    tc.height = cH;
    std::vector<Instance> placed;
    for (uint32_t i = 0; i < 300; ++i) {
        Instance in;
        in.id = i % 6;
        in.x = (i * 37) % (cW - 20);
        in.y = (i * 53) % (cH - 20);
        placed.push_back(in);
    }
    cases.push_back({"text region", Page() + Segment(1, 0, {}, dict), 4, {1},
                     TextRegionData(tc, 0, 0, 0, exported, placed), cRegionInfo + 2 + 4});
    // A dictionary of refinements and aggregates of the generic ones.
    SymbolDictCoding agg;
    agg.refAgg = true;
    std::vector<NewSymbol> made(2);
    made[0].kind = NewSymbol::cRefinement;
    made[0].id = 1;
    made[0].bitmap = Drawing(glyphs[1].width, glyphs[1].height, 80);
    made[1].kind = NewSymbol::cAggregate;
    made[1].bitmap = Picture(90, 60);
    for (uint32_t i = 0; i < 12; ++i) {
        Instance in;
        in.id = i % 6;
        in.x = (i * 13) % 60;
        in.y = (i * 7) % 20;
        made[1].instances.push_back(in);
    }
    cases.push_back({"refinement and aggregate dictionary", Page() + Segment(1, 0, {}, dict), 0, {1},
                     SymbolDictData(agg, exported, made), 2 + 4 + 4 + 4});
    // Patterns, then a halftone region painting them.
    std::vector<Picture> patterns;
    for (uint32_t i = 0; i < 64; ++i)
        patterns.push_back(Drawing(8, 8, 90 + i));
    const std::string patternDict = PatternDictData(patterns, 0, false);
    cases.push_back({"pattern dictionary", Page(), 16, {}, patternDict, 7});
    Halftone h;
    h.width = cW;
    h.height = cH;
    h.gridWidth = 25;
    h.gridHeight = 19;
    h.stepX = 8 * 256;
    for (uint32_t i = 0; i < h.gridWidth * h.gridHeight; ++i)
        h.gray.push_back((i * 7 + i / 25) % 64);
    cases.push_back({"halftone region", Page() + Segment(1, 16, {}, patternDict), 20, {1},
                     HalftoneData(h, 64, 8, 8), cRegionInfo + 1 + 4 * 4 + 2 * 2});
    return cases;
}

std::string PageRows(const JBIG2Stream& stream)
{
    std::string out;
    if (stream.GetPageBitmap())
        AppendRows(*stream.GetPageBitmap(), out);
    return out;
}

// Whole, without the closing 0xFF 0xAC, and cut to its first two bytes: the
// first two give the same segment, the cut one is not kept and what follows
// still applies.
TEST(JBIG2CodeRunOut, ACodeFarPastItsEndAbandonsItsSegment)
{
    int at[8];
    NominalAt(2, at);
    const std::string next = Segment(cNumber + 1, 38, {}, GenericRegionData(Drawing(30, 20, 62), 5, 5, 0, 2, at, false));
    for (const CodedSegment& c : CodedSegments()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.data.substr(c.data.size() - 2), "\xFF\xAC");
        ASSERT_GT(c.data.size(), c.header + 2);
        auto stream = [&](const std::string& data) {
            return Decode(c.before + Segment(cNumber, c.type, c.referred, data) + next);
        };
        // (Pixels compared as text: a difference would print them all.)
        const auto whole = stream(c.data);
        const std::string kept = Kept(*whole, cNumber);
        EXPECT_TRUE(kept != "none");
        EXPECT_TRUE(Kept(*stream(c.data.substr(0, c.data.size() - 2)), cNumber) == kept) << "without the marker";
        const auto cut = stream(c.data.substr(0, c.header + 2));
        EXPECT_TRUE(Kept(*cut, cNumber) == "none") << "cut";
        EXPECT_TRUE(PageRows(*cut) == PageRows(*Decode(c.before + next))) << "the page after the cut one";
    }
}

std::string FromBase64(const std::string& text)
{
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        const size_t d = digits.find(ch);
        if (d == std::string::npos)
            break;
        bits = (bits << 6) | uint32_t(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Found by fuzzing: a symbol dictionary announcing 1,152 new symbols with
// one byte of code decoded on from made-up data until the symbols' share of
// the pixel limit was spent (seconds of work at the default limits). It ends
// at its code now, and is not kept; the stream has no page.
TEST(JBIG2CodeRunOut, ADictionaryOfManySymbolsFromOneByte)
{
    const std::string input = FromBase64(
        "AAAAAAAAAAAAAAATAAAAHv////8AKQAAAAAAAASAEAAAAAEmAAEAAAAuAAAAEwAAAA0AAgAAAAAAAAIKA//x8ebtSQ6d4M4sT+wBAGDgAAAf"
        "c/KDHaf/rAAAAAIyAAEAAAD1AAAADwAAgAMmAAIAAAAqAAAAEwAAAA0AAAAFAAAAEAIGAv+PeKq6AoIOeoAHzUfRV2QTANBiAACs");
    ASSERT_EQ(input.size(), 156u);
    // The fuzz target's first byte 0: no globals.
    const auto stream = Decode(input.substr(1));
    EXPECT_EQ(stream->FindSegment(0), nullptr);
    EXPECT_EQ(stream->GetPageBitmap(), nullptr);
    // Its work stays in proportion to its data: made-up symbols would fill
    // the dictionary's share of the pixel limit (2^30 pixels, 128 MiB) before
    // it was given up. 16 MiB to spare is plenty for what the data holds.
    const std::string result = RunInChild([&input] {
        const bool capped = JBIG2Fixtures::CapMemory(size_t(16) << 20);
        try {
            const auto again = Decode(input.substr(1));
            return std::string(again->FindSegment(0) ? "kept" : "abandoned") + (capped ? ", capped" : "");
        } catch (const GMemoryException&) {
            return std::string("out of memory");
        }
    });
    EXPECT_EQ(result.substr(0, 9), "abandoned") << result;
}

}  // namespace
