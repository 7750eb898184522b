#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "JBIG2TableEncoder.h"
#include "JBIG2TestEncoder.h"

// The test encoder's symbol side, arithmetic or Huffman coding: IAID, text regions
// (strips, corners, transposition, S offsets, refinement) and symbol
// dictionaries (generic symbols, refinements, aggregates, export runs,
// retained contexts), written from T.88 6.4 and 6.5.
namespace JBIG2TestEncoder {

// The integer procedures' context tables of one coded segment.
struct IntegerStats {
    explicit IntegerStats(int codeLength);
    std::vector<uint8_t> dh, dw, ex, ai, dt, fs, ds, it, rdx, rdy, rdw, rdh, ri, id;
    int codeLength;
};

// IAID of T.88 A.3.
void EncodeIAID(MQEncoder& enc, IntegerStats& stats, uint32_t value);

// The smallest n with 2^n at least the count (0 below 2).
int CodeLength(size_t symbols);

// One placed symbol: its bitmap's top-left corner at (x, y) in the region.
// With `refine`, `refined` (of the symbol's size grown by rdw, rdh) is placed
// instead, coded against the symbol with the differences given.
struct Instance {
    uint32_t id = 0;
    int64_t x = 0;
    int64_t y = 0;
    bool refine = false;
    Picture refined;
    int32_t rdw = 0, rdh = 0, rdx = 0, rdy = 0;
};

struct TextRegionCoding {
    int32_t width = 0;
    int32_t height = 0;
    int logStrips = 0;
    int corner = 1;  // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
    bool transposed = false;
    int op = 0;  // for the symbols, 0 to 3
    int defaultPixel = 0;
    int32_t dsOffset = 0;
    bool refine = false;
    int refinementTemplate = 0;
    int refinementAt[4] = {-1, -1, -1, -1};
    // The first strip T value, coded before the first strip (with Huffman
    // at least what makes every delta T at least 1).
    int32_t firstDT = 0;
    // The instance count the segment announces, when not the number coded.
    int64_t announcedInstances = -1;
    // Huffman coding: table selections as the flags have them (a value
    // past the standard ones takes the next of `userCodes`, whose code
    // table segments the region must refer to, in that order).
    bool huffman = false;
    int fsTable = 0, dsTable = 0, dtTable = 0;
    int rdwTable = 0, rdhTable = 0, rdxTable = 0, rdyTable = 0, rsizeTable = 0;
    std::vector<HuffCode> userCodes;
    // Writes the symbol identifier table (for the symbol count given) and
    // gives its codes, instead of the encoder's own choice.
    std::function<HuffCode(HuffBits&, size_t)> idTable;
};

// A text region segment's data at (x, y) with the external operator;
// `region` gets what it composes.
std::string TextRegionData(const TextRegionCoding& c, int32_t x, int32_t y, int externalOp,
                           const std::vector<Picture>& symbols, const std::vector<Instance>& instances,
                           Picture* region = nullptr);

// A new symbol of a dictionary: a generic bitmap, a refinement of one earlier
// symbol, or an aggregate of instances over the symbols so far (the
// encoder composes it into `bitmap`, which gives the size).
struct NewSymbol {
    enum Kind { cGeneric, cRefinement, cAggregate };
    Kind kind = cGeneric;
    Picture bitmap;
    uint32_t id = 0;
    int32_t rdx = 0, rdy = 0;
    std::vector<Instance> instances;
};

struct SymbolDictCoding {
    int templ = 0;
    int at[8] = {3, -1, -3, -1, 2, -2, -2, -2};
    bool refAgg = false;
    int refinementTemplate = 0;
    int refinementAt[4] = {-1, -1, -1, -1};
    bool useRetained = false;
    bool retain = false;
    // Export runs, alternately not exported and exported; empty: all new
    // symbols exported. Runs may pass the symbols (for damaged data). The announced count is the number exported unless
    // set apart.
    std::vector<uint32_t> exportRuns;
    int64_t announcedExports = -1;
    // Huffman coding: table selections as the flags have them (past the
    // standard ones, the next of `userCodes`); collective bitmaps raw, or
    // MMR coded by `mmr` when it is set.
    bool huffman = false;
    int dhTable = 0, dwTable = 0, sizeTable = 0, countTable = 0;
    std::vector<HuffCode> userCodes;
    std::function<std::string(const Picture&)> mmr;
};

// Context tables a dictionary hands on to a later one.
struct RetainedStats {
    std::vector<uint8_t> generic;
    std::vector<uint8_t> refinement;
};

// A symbol dictionary segment's data. New symbols come in height classes as
// they stand (each run of equal heights one class). Aggregates get their
// bitmaps; `exported` gets the exported symbols; `retained` gives the tables
// to start from (useRetained) and gets the final ones.
std::string SymbolDictData(const SymbolDictCoding& c, const std::vector<Picture>& inputSymbols,
                           std::vector<NewSymbol>& newSymbols, std::vector<Picture>* exported = nullptr,
                           RetainedStats* retained = nullptr);

}  // namespace JBIG2TestEncoder

namespace JBIG2TestEncoder {

// A connected component of a page: its own pixels, with its bounding box's
// top-left corner at (x, y).
struct Component {
    int64_t x = 0;
    int64_t y = 0;
    Picture bitmap;
};

// A page (width x height) of the components: one dictionary holding each
// distinct component once (template 0, height classes in order), then one
// text region over the whole page placing them with OR (strips of 4,
// bottom-left corner), then the end of the page.
// With `huffman`, both segments use the standard tables (raw collective
// bitmaps).
std::string TextPageStream(int32_t width, int32_t height, const std::vector<Component>& components,
                           bool huffman = false);

}  // namespace JBIG2TestEncoder
