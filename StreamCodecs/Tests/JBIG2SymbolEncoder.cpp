/*
 * Builds JBIG2 symbol dictionary and text region segment data in either MQ arithmetic or Huffman
 * coding. The text region layout walks strips and instances once, against the TextSink interface.
 * ArithSink and HuffSink turn each quantity into MQ integer codes or Huffman and raw bits, so the
 * same walk serves both modes and also aggregate symbols inside a dictionary. IntegerStats holds
 * the per-quantity contexts shared by every call on one encoder, and refinement statistics are
 * passed by reference so one region or dictionary keeps adapting them throughout. TextPageStream
 * ties the pieces into a page: it deduplicates components, builds a dictionary, then builds a
 * region that places them.
 */
#include "JBIG2SymbolEncoder.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <tuple>

namespace JBIG2TestEncoder {

namespace {

// 512 zeroed context states for one integer quantity's arithmetic coder.
std::vector<uint8_t> IntTable()
{
    return std::vector<uint8_t>(512, 0);
}

// Division rounding toward negative infinity, unlike C++ truncation; b must be positive. For
// example FloorDiv(-5, 4) gives -((5 + 3) / 4) = -2, where -5 / 4 would give -1.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One instance ready for coding: its bitmap (refined or from the dictionary), the strip its T
// falls in, its S coordinate, and its T offset within that strip.
struct Placed {
    const Instance* instance;
    const Picture* bitmap;
    int64_t strip;
    int64_t s;
    int64_t curt;
};

}  // namespace

// Every integer quantity starts from 512 zeroed contexts; the identifier table has 2^(length+1)
// entries, covering every prefix context EncodeIAID can form.
IntegerStats::IntegerStats(int length)
    : dh(IntTable()), dw(IntTable()), ex(IntTable()), ai(IntTable()), dt(IntTable()), fs(IntTable()), ds(IntTable()),
      it(IntTable()), rdx(IntTable()), rdy(IntTable()), rdw(IntTable()), rdh(IntTable()), ri(IntTable()),
      id(size_t(1) << (length + 1), 0), codeLength(length)
{
}

// Codes value in exactly codeLength bits, most significant first, each with a context naming the
// bits already sent. prev starts at 1 and gains each bit, so for length 3 and value 5 the contexts
// are 1, 3 and 6. A length of 0 codes nothing.
void EncodeIAID(MQEncoder& enc, IntegerStats& stats, uint32_t value)
{
    uint32_t prev = 1;
    for (int i = stats.codeLength - 1; i >= 0; --i) {
        const int bit = int((value >> i) & 1);
        enc.Encode(stats.id, prev, bit);
        prev = (prev << 1) | uint32_t(bit);
    }
}

// Smallest n with 2^n >= symbols, so 5 symbols need 3 bits and 8 also need 3; 0 or 1 symbol give
// 0.
int CodeLength(size_t symbols)
{
    int n = 0;
    while ((size_t(1) << n) < symbols)
        ++n;
    return n;
}

namespace {

// Where a text region's quantities go: arithmetic or Huffman code.
class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void DT(int32_t v) = 0;
    virtual void FS(int32_t v) = 0;
    virtual void DS(int32_t v) = 0;
    // Closes the current strip after its last instance.
    virtual void EndStrip() = 0;
    // logStrips is the raw bit count Huffman coding needs; arithmetic coding ignores it.
    virtual void CURT(int32_t v, int logStrips) = 0;
    virtual void ID(uint32_t id) = 0;
    virtual void RI(int r) = 0;
    // The differences, then the refined bitmap against the symbol.
    virtual void Refinement(const Instance& in, const Picture& symbol, int64_t dx, int64_t dy) = 0;
};

// Sends every quantity through the shared MQ encoder, each with its own context table from
// IntegerStats.
class ArithSink : public TextSink {
public:
    ArithSink(MQEncoder& enc, IntegerStats& stats, std::vector<uint8_t>& refinement, const TextRegionCoding& c)
        : mEnc(enc), mStats(stats), mRefinement(refinement), mC(c)
    {
    }
    void DT(int32_t v) override { mEnc.EncodeInteger(mStats.dt, v); }
    void FS(int32_t v) override { mEnc.EncodeInteger(mStats.fs, v); }
    void DS(int32_t v) override { mEnc.EncodeInteger(mStats.ds, v); }
    // The strip ends with the out-of-band integer on the DS contexts.
    void EndStrip() override { mEnc.EncodeInteger(mStats.ds, 0, true); }
    void CURT(int32_t v, int) override { mEnc.EncodeInteger(mStats.it, v); }
    void ID(uint32_t id) override { EncodeIAID(mEnc, mStats, id); }
    void RI(int r) override { mEnc.EncodeInteger(mStats.ri, r); }
    void Refinement(const Instance& in, const Picture& symbol, int64_t dx, int64_t dy) override
    {
        // The four size and offset differences precede the refinement bits, which continue in the
        // same arithmetic stream with the shared mRefinement contexts.
        mEnc.EncodeInteger(mStats.rdw, in.rdw);
        mEnc.EncodeInteger(mStats.rdh, in.rdh);
        mEnc.EncodeInteger(mStats.rdx, in.rdx);
        mEnc.EncodeInteger(mStats.rdy, in.rdy);
        EncodeRefinementBits(mEnc, mRefinement, in.refined, symbol, dx, dy, mC.refinementTemplate, mC.refinementAt,
                             false);
    }

private:
    MQEncoder& mEnc;
    IntegerStats& mStats;
    std::vector<uint8_t>& mRefinement;
    const TextRegionCoding& mC;
};

// A refinement's own arithmetic code, sized by B.1 or its table, after
// which the bits go on at the next byte.
std::string RefinementCode(std::vector<uint8_t>& stats, const Picture& refined, const Picture& symbol, int64_t dx,
                           int64_t dy, int templ, const int at[4])
{
    // A fresh encoder, so the refinement's bytes are terminated on their own and can be
    // length-prefixed; only the statistics carry over between calls.
    MQEncoder enc;
    EncodeRefinementBits(enc, stats, refined, symbol, dx, dy, templ, at, false);
    return enc.Finish();
}

// Tables a Huffman text region codes with, one per quantity; the refinement tables and rsize are
// read only when refinement is on.
struct HuffTables {
    const HuffCode *fs, *ds, *dt, *rdw, *rdh, *rdx, *rdy, *rsize;
    // Null: identifiers in raw bits of the code length.
    const HuffCode* id;
    int codeLength;
};

// Writes quantities as Huffman codes into one bit buffer, with CURT, RI and, when no identifier
// table is given, IDs as fixed-width raw bits.
class HuffSink : public TextSink {
public:
    HuffSink(HuffBits& out, const HuffTables& t, std::vector<uint8_t>& refinement, const TextRegionCoding& c)
        : mOut(out), mT(t), mRefinement(refinement), mC(c)
    {
    }
    void DT(int32_t v) override { mT.dt->Encode(mOut, v); }
    void FS(int32_t v) override { mT.fs->Encode(mOut, v); }
    void DS(int32_t v) override { mT.ds->Encode(mOut, v); }
    void EndStrip() override { mT.ds->EncodeOOB(mOut); }
    // The in-strip T offset lies in 0 to strips-1, so logStrips raw bits hold it.
    void CURT(int32_t v, int logStrips) override { mOut.Add(uint64_t(v), logStrips); }
    void ID(uint32_t id) override
    {
        if (mT.id)
            mT.id->Encode(mOut, id);
        else
            mOut.Add(id, mT.codeLength);
    }
    void RI(int r) override { mOut.Add(uint64_t(r), 1); }
    void Refinement(const Instance& in, const Picture& symbol, int64_t dx, int64_t dy) override
    {
        mT.rdw->Encode(mOut, in.rdw);
        mT.rdh->Encode(mOut, in.rdh);
        mT.rdx->Encode(mOut, in.rdx);
        mT.rdy->Encode(mOut, in.rdy);
        // The refined bitmap becomes a separately finished arithmetic code; its byte size is coded
        // first, then its bytes are appended whole.
        const std::string code =
            RefinementCode(mRefinement, in.refined, symbol, dx, dy, mC.refinementTemplate, mC.refinementAt);
        mT.rsize->Encode(mOut, int64_t(code.size()));
        mOut.AddBytes(code);
    }

private:
    HuffBits& mOut;
    const HuffTables& mT;
    std::vector<uint8_t>& mRefinement;
    const TextRegionCoding& mC;
};

// Codes the instances (grouped into strips by T, ordered by S) and gives the
// region they compose.
Picture LayOutTextRegion(TextSink& sink, const TextRegionCoding& c, const std::vector<Picture>& symbols,
                         const std::vector<Instance>& instances)
{
    // Each strip index covers this many consecutive T values; logStrips 2 gives 4.
    const int64_t strips = int64_t(1) << c.logStrips;
    // Bit 0 of corner selects the top reference edge, bit 1 the right; the edge decides which
    // coordinate of the bitmap counts as T.
    const bool top = c.corner & 1;
    const bool right = c.corner & 2;
    std::vector<Placed> placed;
    for (const Instance& in : instances) {
        const Picture* bitmap = in.refine ? &in.refined : &symbols.at(in.id);
        int64_t s, t;
        // Normally S runs along x and T along y, using the bottom row unless top is set;
        // transposed swaps them and uses the right column when right is set.
        if (!c.transposed) {
            s = in.x;
            t = top ? in.y : in.y + bitmap->height - 1;
        } else {
            s = in.y;
            t = right ? in.x + bitmap->width - 1 : in.x;
        }
        // Worked: t = 10 with 4 per strip gives strip 2 and in-strip offset 2; t = -1 gives strip
        // -1 and offset 3, which truncating division would get wrong.
        const int64_t strip = FloorDiv(t, strips);
        placed.push_back({&in, bitmap, strip, s, t - strip * strips});
    }
    // Stable, so instances with equal strip and S keep their input order.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.strip != b.strip ? a.strip < b.strip : a.s < b.s; });

    // The composed region starts filled with the default pixel; each instance is combined into it
    // with the region's operator.
    Picture region(c.width, c.height, uint8_t(c.defaultPixel));
    // Huffman's delta-T tables hold only values from 1: strips then climb
    // from a first value that makes the first strip's delta at least 1.
    int64_t firstDT = c.firstDT;
    if (c.huffman && !placed.empty())
        firstDT = std::max<int64_t>({firstDT, 1, 1 - placed[0].strip});
    sink.DT(int32_t(firstDT));
    // The first strip's DT is relative to -firstDT, so a first strip of 0 with firstDT 1 codes a
    // delta of 1.
    int64_t stripIndex = -firstDT;
    int64_t firstS = 0;
    for (size_t i = 0; i < placed.size();) {
        const int64_t strip = placed[i].strip;
        // Each strip codes its index as the difference from the previous strip's index.
        sink.DT(int32_t(strip - stripIndex));
        stripIndex = strip;
        // The strip's first S is coded relative to the previous strip's first S, starting from 0.
        sink.FS(int32_t(placed[i].s - firstS));
        firstS = placed[i].s;
        int64_t curS = firstS;
        for (bool first = true; i < placed.size() && placed[i].strip == strip; ++i, first = false) {
            const Placed& p = placed[i];
            const Instance& in = *p.instance;
            // Later instances code the gap from the previous instance's far edge, less dsOffset: a
            // 5-wide symbol at S 10 leaves curS 14, so the next at S 16 codes 16 - 14 - dsOffset.
            if (!first)
                sink.DS(int32_t(p.s - curS - c.dsOffset));
            // A single strip needs no in-strip T, so CURT is skipped.
            if (strips > 1)
                sink.CURT(int32_t(p.curt), c.logStrips);
            sink.ID(in.id);
            if (c.refine) {
                sink.RI(in.refine ? 1 : 0);
                if (in.refine) {
                    const Picture& symbol = symbols.at(in.id);
                    // The refined size must equal the symbol's plus rdw and rdh. The reference
                    // offset is floor(rdw/2)+rdx by floor(rdh/2)+rdy; for example rdw -3 with rdx
                    // 1 gives -2 + 1 = -1.
                    if (in.refined.width != symbol.width + in.rdw || in.refined.height != symbol.height + in.rdh)
                        throw std::logic_error("refined size does not match its differences");
                    sink.Refinement(in, symbol, FloorDiv(in.rdw, 2) + in.rdx, FloorDiv(in.rdh, 2) + in.rdy);
                }
            } else if (in.refine) {
                throw std::logic_error("a refined instance in a region without refinement");
            }
            Compose(region, *p.bitmap, in.x, in.y, c.op);
            // curS becomes the last S column, or row when transposed, that the bitmap covers.
            curS = p.s + (c.transposed ? p.bitmap->height : p.bitmap->width) - 1;
        }
        sink.EndStrip();
    }
    return region;
}

// The table a selection names, taking user tables in order.
const HuffCode* Pick(int selection, std::initializer_list<int> standard, const std::vector<HuffCode>& user,
                     size_t& next)
{
    // Selections below the count of standard choices name a standard table by position, so
    // selection 1 of {6, 7} is table 7. Any higher selection takes the next user table, so tables
    // are consumed in the order the Pick calls run.
    if (selection < int(standard.size()))
        return &StandardCode(*(standard.begin() + selection));
    return &user.at(next++);
}

// The identifier table: used symbols get codes of one length, the others
// none; the lengths go out as run codes, themselves coded by a table whose
// 35 lengths come first.
HuffCode WriteIdTable(HuffBits& out, size_t symbols, const std::vector<Instance>& instances)
{
    // Marks each symbol some instance names and counts the distinct ones; an id beyond symbols
    // throws out_of_range through at.
    std::vector<bool> used(symbols, false);
    size_t usedCount = 0;
    for (const Instance& in : instances)
        if (!used.at(in.id)) {
            used[in.id] = true;
            ++usedCount;
        }
    // All used symbols share one code length of at least 1: 5 used symbols get 3-bit codes.
    const uint32_t length = uint32_t(std::max(1, CodeLength(usedCount)));
    std::vector<uint32_t> lengths(symbols);
    for (size_t i = 0; i < symbols; ++i)
        lengths[i] = used[i] ? length : 0;
    // Run codes: 0-31 a length, 32 the previous length 3-6 times, 33 zeros
    // 3-10 times, 34 zeros 11-138 times.
    struct Run {
        int code;
        int bits;
        uint32_t extra;
    };
    std::vector<Run> runs;
    // Run-length codes the lengths greedily. Example: 20 used symbols of length 5 become a literal
    // 5, three repeats of 6 covering 18, then a literal 5 for the last one, since a leftover of 1
    // or 2 is below the repeat minimum.
    for (size_t i = 0; i < symbols;) {
        size_t same = 1;
        while (i + same < symbols && lengths[i + same] == lengths[i])
            ++same;
        // Zero runs of 11 or more take code 34 with 7 extra bits holding n - 11; longer runs
        // continue in later iterations.
        if (lengths[i] == 0 && same >= 11) {
            const size_t n = std::min<size_t>(same, 138);
            runs.push_back({34, 7, uint32_t(n - 11)});
            i += n;
        } else if (lengths[i] == 0 && same >= 3) {
            const size_t n = std::min<size_t>(same, 10);
            runs.push_back({33, 3, uint32_t(n - 3)});
            i += n;
        } else if (lengths[i] != 0 && same >= 4) {
            // One literal, then repeats of it.
            runs.push_back({int(lengths[i]), 0, 0});
            size_t left = same - 1;
            i += 1;
            // Each repeat carries 2 extra bits holding n - 3, so it covers 3 to 6 copies.
            while (left >= 3) {
                const size_t n = std::min<size_t>(left, 6);
                runs.push_back({32, 2, uint32_t(n - 3)});
                i += n;
                left -= n;
            }
        } else {
            // Nonzero runs shorter than 4 and zero runs shorter than 3 go out as literals one by
            // one.
            runs.push_back({int(lengths[i]), 0, 0});
            i += 1;
        }
    }
    // Every run code in use gets one common length of at least 1, the rest get 0, and all 35
    // lengths go out as 4-bit fields.
    std::vector<bool> codeUsed(35, false);
    size_t distinct = 0;
    for (const Run& r : runs)
        if (!codeUsed[size_t(r.code)]) {
            codeUsed[size_t(r.code)] = true;
            ++distinct;
        }
    const uint32_t runLength = uint32_t(std::max(1, CodeLength(distinct)));
    std::vector<uint32_t> runLengths(35);
    for (size_t k = 0; k < 35; ++k) {
        runLengths[k] = codeUsed[k] ? runLength : 0;
        out.Add(runLengths[k], 4);
    }
    // Codes come from AssignCodes over those lengths; each run writes its code, then its extra
    // bits, with none for literals.
    const std::vector<std::string> runCodes = AssignCodes(runLengths);
    for (const Run& r : runs) {
        out.AddCode(runCodes[size_t(r.code)]);
        out.Add(r.extra, r.bits);
    }
    // The table ends on a byte boundary before the region's bits.
    out.Align();
    const std::vector<std::string> codes = AssignCodes(lengths);
    // The returned table maps each used symbol's code to its index with no range bits; unused
    // symbols have no line and cannot be coded.
    HuffCode id;
    for (size_t i = 0; i < symbols; ++i)
        if (lengths[i])
            id.lines.push_back({codes[i], 0, int64_t(i)});
    return id;
}

}  // namespace

std::string TextRegionData(const TextRegionCoding& c, int32_t x, int32_t y, int externalOp,
                           const std::vector<Picture>& symbols, const std::vector<Instance>& instances,
                           Picture* region)
{
    // Refinement contexts: 2^13 for template 0 and 2^10 otherwise, shared by every refined
    // instance in the region.
    std::vector<uint8_t> refinementStats(size_t(1) << (c.refinementTemplate ? 10 : 13), 0);
    std::string code;
    Picture composed;
    uint32_t tableFlags = 0;
    if (!c.huffman) {
        MQEncoder enc;
        // Identifier codes use the bit count that numbers all given symbols.
        IntegerStats stats(CodeLength(symbols.size()));
        ArithSink sink(enc, stats, refinementStats, c);
        composed = LayOutTextRegion(sink, c, symbols, instances);
        code = enc.Finish();
    } else {
        // next counts user tables consumed, so the Pick calls follow a fixed order: FS, DS, DT,
        // then the refinement tables.
        size_t next = 0;
        HuffTables t{};
        t.fs = Pick(c.fsTable, {6, 7}, c.userCodes, next);
        t.ds = Pick(c.dsTable, {8, 9, 10}, c.userCodes, next);
        t.dt = Pick(c.dtTable, {11, 12, 13}, c.userCodes, next);
        if (c.refine) {
            t.rdw = Pick(c.rdwTable, {14, 15}, c.userCodes, next);
            t.rdh = Pick(c.rdhTable, {14, 15}, c.userCodes, next);
            t.rdx = Pick(c.rdxTable, {14, 15}, c.userCodes, next);
            t.rdy = Pick(c.rdyTable, {14, 15}, c.userCodes, next);
            t.rsize = Pick(c.rsizeTable, {1}, c.userCodes, next);
        }
        // Two bits per selection, except rsize with one bit at bit 14; the refinement selections
        // are packed even when refinement is off.
        tableFlags = uint32_t(c.fsTable) | uint32_t(c.dsTable) << 2 | uint32_t(c.dtTable) << 4 |
                     uint32_t(c.rdwTable) << 6 | uint32_t(c.rdhTable) << 8 | uint32_t(c.rdxTable) << 10 |
                     uint32_t(c.rdyTable) << 12 | uint32_t(c.rsizeTable) << 14;
        HuffBits out;
        // A caller-supplied writer may emit its own identifier table, otherwise one is built from
        // the instances; either way it goes into the stream before any instance.
        const HuffCode id =
            c.idTable ? c.idTable(out, symbols.size()) : WriteIdTable(out, symbols.size(), instances);
        t.id = &id;
        t.codeLength = CodeLength(symbols.size());
        HuffSink sink(out, t, refinementStats, c);
        composed = LayOutTextRegion(sink, c, symbols, instances);
        code = out.Bytes();
    }
    // The composed region is handed back only when a destination is given.
    if (region)
        *region = composed;
    std::string d = RegionInformation(uint32_t(c.width), uint32_t(c.height), x, y, externalOp);
    // Flag layout: bit 0 Huffman, bit 1 refinement, bits 2-3 logStrips, 4-5 corner, 6 transposed,
    // 7-8 operator, 9 default pixel, 10-14 dsOffset as 5-bit two's complement (so -1 becomes
    // 0x1F), and 15 the refinement template.
    const uint32_t flags = (c.huffman ? 1u : 0u) | (c.refine ? 2u : 0u) | uint32_t(c.logStrips) << 2 |
                           uint32_t(c.corner) << 4 | (c.transposed ? 0x40u : 0u) | uint32_t(c.op) << 7 |
                           uint32_t(c.defaultPixel) << 9 | (uint32_t(c.dsOffset) & 0x1F) << 10 |
                           uint32_t(c.refinementTemplate) << 15;
    d += U16(flags);
    if (c.huffman)
        d += U16(tableFlags);
    // Refinement pixel offsets are written only for template 0, one signed byte each.
    if (c.refine && c.refinementTemplate == 0)
        for (int a : c.refinementAt)
            d += char(a);
    // A non-negative announced count replaces the true instance count in the header.
    d += U32(uint32_t(c.announcedInstances >= 0 ? uint64_t(c.announcedInstances) : instances.size()));
    // Header in order: region information, flags, Huffman table flags, refinement offsets,
    // instance count, then the coded data.
    return d + code;
}

namespace {

// The class's symbols side by side, left to right.
Picture Collective(const std::vector<NewSymbol>& symbols, size_t from, size_t to)
{
    // Widths add up; height comes from the first symbol, as a height class shares one height, so
    // from must be below to.
    int32_t width = 0;
    for (size_t i = from; i < to; ++i)
        width += symbols[i].bitmap.width;
    Picture p(width, symbols[from].bitmap.height);
    int32_t x = 0;
    for (size_t i = from; i < to; ++i) {
        Compose(p, symbols[i].bitmap, x, 0, 0);
        x += symbols[i].bitmap.width;
    }
    return p;
}

// Uncompressed rows with the leftmost pixel in the high bit; each row reads 8 pixels per byte
// through Get, rounding the width up to a multiple of 8.
std::string RawRows(const Picture& p)
{
    std::string out;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t b = 0; b < (p.width + 7) / 8; ++b) {
            int byte = 0;
            for (int32_t i = 0; i < 8; ++i)
                byte = (byte << 1) | p.Get(b * 8 + i, y);
            out += char(byte);
        }
    return out;
}

}  // namespace

std::string SymbolDictData(const SymbolDictCoding& c, const std::vector<Picture>& inputSymbols,
                           std::vector<NewSymbol>& newSymbols, std::vector<Picture>* exported, RetainedStats* retained)
{
    MQEncoder enc;
    HuffBits bits;
    // Identifiers number input symbols first, then new ones, so codeLength covers both.
    const int codeLength = CodeLength(inputSymbols.size() + newSymbols.size());
    IntegerStats stats(codeLength);
    // Generic contexts: 2^16 for template 0, 2^13 for template 1, 2^10 otherwise.
    std::vector<uint8_t> generic(size_t(1) << (c.templ == 0 ? 16 : c.templ == 1 ? 13 : 10), 0);
    std::vector<uint8_t> refinement(size_t(1) << (c.refinementTemplate ? 10 : 13), 0);
    // Retained statistics replace the fresh ones only when their size matches this dictionary's
    // templates.
    if (c.useRetained && retained) {
        if (retained->generic.size() == generic.size())
            generic = retained->generic;
        if (retained->refinement.size() == refinement.size())
            refinement = retained->refinement;
    }
    const HuffCode *dh = nullptr, *dw = nullptr, *size = nullptr, *count = nullptr;
    if (c.huffman) {
        size_t next = 0;
        dh = Pick(c.dhTable, {4, 5}, c.userCodes, next);
        dw = Pick(c.dwTable, {2, 3}, c.userCodes, next);
        size = Pick(c.sizeTable, {1}, c.userCodes, next);
        count = Pick(c.countTable, {1}, c.userCodes, next);
    }
    // Codes one dictionary integer through either the chosen Huffman table or the given MQ
    // context; the table is null in arithmetic mode.
    auto integer = [&](std::vector<uint8_t>& s, const HuffCode* table, int64_t v) {
        if (c.huffman)
            table->Encode(bits, v);
        else
            enc.EncodeInteger(s, int32_t(v));
    };
    // all grows by each new symbol as it is coded, so refinements and aggregates may refer to
    // inputs and to earlier new symbols by index.
    std::vector<Picture> all = inputSymbols;
    for (size_t i = 0; i < newSymbols.size();) {
        const int32_t height = newSymbols[i].bitmap.height;
        // Consecutive new symbols of equal height form one class; the first height is coded from
        // 0, later ones as the change from the previous symbol's height.
        integer(stats.dh, dh, height - (i == 0 ? 0 : newSymbols[i - 1].bitmap.height));
        int32_t width = 0;
        const size_t classStart = i;
        for (; i < newSymbols.size() && newSymbols[i].bitmap.height == height; ++i) {
            NewSymbol& s = newSymbols[i];
            // Widths within a class are coded as changes from the previous width, starting from 0.
            integer(stats.dw, dw, s.bitmap.width - width);
            width = s.bitmap.width;
            if (!c.refAgg) {
                if (s.kind != NewSymbol::cGeneric)
                    throw std::logic_error("refinement or aggregation without the flag");
                // In Huffman mode generic bitmaps are not coded here; they are collected per class
                // once the class ends.
                if (!c.huffman)
                    EncodeGenericBits(enc, generic, s.bitmap, c.templ, c.at, false);
            } else if (s.kind == NewSymbol::cRefinement) {
                // A refinement counts as one instance, followed by its reference id, its offsets
                // and its refinement bits.
                integer(stats.ai, count, 1);
                if (c.huffman) {
                    // Huffman mode sends raw id bits and offsets in standard table 15, then a
                    // separately terminated refinement code preceded by its size in table 1.
                    bits.Add(s.id, codeLength);
                    StandardCode(15).Encode(bits, s.rdx);
                    StandardCode(15).Encode(bits, s.rdy);
                    const std::string code = RefinementCode(refinement, s.bitmap, all.at(s.id), s.rdx, s.rdy,
                                                            c.refinementTemplate, c.refinementAt);
                    StandardCode(1).Encode(bits, int64_t(code.size()));
                    bits.AddBytes(code);
                } else {
                    EncodeIAID(enc, stats, s.id);
                    enc.EncodeInteger(stats.rdx, s.rdx);
                    enc.EncodeInteger(stats.rdy, s.rdy);
                    EncodeRefinementBits(enc, refinement, s.bitmap, all.at(s.id), s.rdx, s.rdy, c.refinementTemplate,
                                         c.refinementAt, false);
                }
            } else if (s.kind == NewSymbol::cAggregate) {
                // An aggregate codes its instance count, then a nested text region over all
                // symbols so far; the composed result becomes this symbol's bitmap, overwriting
                // the caller's.
                integer(stats.ai, count, int64_t(s.instances.size()));
                // The nested region keeps defaults apart from its size, refinement on and the
                // dictionary's refinement settings, so each instance codes its refinement flag.
                TextRegionCoding t;
                t.width = s.bitmap.width;
                t.height = s.bitmap.height;
                t.refine = true;
                t.refinementTemplate = c.refinementTemplate;
                t.huffman = c.huffman;
                std::copy(c.refinementAt, c.refinementAt + 4, t.refinementAt);
                if (c.huffman) {
                    // Huffman aggregates use fixed standard tables and raw identifier bits, since
                    // the id table is null.
                    HuffTables tables{&StandardCode(6),  &StandardCode(8),  &StandardCode(11),
                                      &StandardCode(15), &StandardCode(15), &StandardCode(15),
                                      &StandardCode(15), &StandardCode(1),  nullptr,
                                      codeLength};
                    HuffSink sink(bits, tables, refinement, t);
                    s.bitmap = LayOutTextRegion(sink, t, all, s.instances);
                } else {
                    // Arithmetic aggregates share the dictionary's encoder and integer contexts.
                    ArithSink sink(enc, stats, refinement, t);
                    s.bitmap = LayOutTextRegion(sink, t, all, s.instances);
                }
            } else {
                throw std::logic_error("a generic symbol with refinement and aggregation");
            }
            all.push_back(s.bitmap);
        }
        // The class ends with an out-of-band width difference.
        if (c.huffman)
            dw->EncodeOOB(bits);
        else
            enc.EncodeInteger(stats.dw, 0, true);
        // Huffman generic classes follow as one collective bitmap after its size: with an MMR
        // coder, the size of its output and then that output; otherwise a size of 0 and the raw
        // rows.
        if (c.huffman && !c.refAgg) {
            const Picture collective = Collective(newSymbols, classStart, i);
            const std::string mmr = c.mmr ? c.mmr(collective) : std::string();
            size->Encode(bits, int64_t(mmr.size()));
            bits.AddBytes(c.mmr ? mmr : RawRows(collective));
        }
    }
    // Export flags are runs alternating skip and export, starting with skip; by default every
    // input is skipped and every new symbol exported.
    std::vector<uint32_t> runs = c.exportRuns;
    if (runs.empty())
        runs = {uint32_t(inputSymbols.size()), uint32_t(newSymbols.size())};
    size_t index = 0, exportCount = 0;
    std::vector<Picture> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (c.huffman)
            StandardCode(1).Encode(bits, runs[r]);
        else
            enc.EncodeInteger(stats.ex, int32_t(runs[r]));
        // Odd-indexed runs export their symbols in index order.
        if (r & 1) {
            for (size_t k = index; k < index + runs[r] && k < all.size(); ++k)
                out.push_back(all[k]);
            exportCount += runs[r];
        }
        index += runs[r];
    }
    if (exported)
        *exported = out;
    // Statistics as they stand after coding are saved for a later dictionary that reuses them.
    if (retained) {
        retained->generic = generic;
        retained->refinement = refinement;
    }
    // Table selections: dh at bits 2-3, dw at 4-5, size at 6, count at 7; all zero in arithmetic
    // mode.
    const uint32_t tableFlags = c.huffman ? uint32_t(c.dhTable) << 2 | uint32_t(c.dwTable) << 4 |
                                                uint32_t(c.sizeTable) << 6 | uint32_t(c.countTable) << 7
                                          : 0;
    // Bit 0 Huffman, bit 1 refinement or aggregation, bit 8 reuses retained statistics, bit 9
    // retains them, bits 10-11 generic template, bit 12 refinement template.
    std::string d = U16((c.huffman ? 1u : 0u) | (c.refAgg ? 2u : 0u) | tableFlags | (c.useRetained ? 0x100u : 0u) |
                        (c.retain ? 0x200u : 0u) | uint32_t(c.templ) << 10 | uint32_t(c.refinementTemplate) << 12);
    // Generic pixel offsets appear only in arithmetic mode: 8 bytes for template 0, 2 otherwise.
    if (!c.huffman)
        for (int i = 0; i < (c.templ == 0 ? 8 : 2); ++i)
            d += char(c.at[i]);
    if (c.refAgg && c.refinementTemplate == 0)
        for (int a : c.refinementAt)
            d += char(a);
    // Then the exported count (or the announced one) and the new symbol count, followed by the
    // coded data.
    d += U32(uint32_t(c.announcedExports >= 0 ? uint64_t(c.announcedExports) : exportCount));
    d += U32(uint32_t(newSymbols.size()));
    return d + (c.huffman ? bits.Bytes() : enc.Finish());
}

}  // namespace JBIG2TestEncoder

namespace JBIG2TestEncoder {

// Builds a whole page stream from placed components, in Huffman or arithmetic mode.
std::string TextPageStream(int32_t width, int32_t height, const std::vector<Component>& components, bool huffman)
{
    // Equal components share one symbol.
    std::map<std::tuple<int32_t, int32_t, std::vector<uint8_t>>, uint32_t> ids;
    std::vector<Picture> distinct;
    std::vector<uint32_t> idOf;
    for (const Component& c : components) {
        // The key is size plus pixels, so identical bitmaps map to one id, numbered in first-seen
        // order.
        const auto key = std::make_tuple(c.bitmap.width, c.bitmap.height, c.bitmap.pixels);
        auto it = ids.find(key);
        if (it == ids.end()) {
            it = ids.emplace(key, uint32_t(distinct.size())).first;
            distinct.push_back(c.bitmap);
        }
        idOf.push_back(it->second);
    }
    // Height classes: symbols by height, numbered in that order.
    std::vector<uint32_t> order(distinct.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // (Huffman's standard width differences are never negative.)
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return distinct[a].height != distinct[b].height ? distinct[a].height < distinct[b].height
                                                        : distinct[a].width < distinct[b].width;
    });
    // rank maps a first-seen id to its position in the height-sorted dictionary, which is also its
    // exported index.
    std::vector<uint32_t> rank(order.size());
    std::vector<NewSymbol> symbols;
    for (uint32_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
        NewSymbol s;
        s.bitmap = distinct[order[i]];
        symbols.push_back(s);
    }
    std::vector<Picture> exported;
    // Segments 0 to 3 in turn: page information, the dictionary with no inputs, the text region
    // referring to segment 1, and an empty closing segment.
    std::string data = Segment(0, 48, {}, PageInformation(uint32_t(width), uint32_t(height), 0));
    SymbolDictCoding dc;
    dc.huffman = huffman;
    // With no input symbols, the default export runs export every new symbol in dictionary order.
    data += Segment(1, 0, {}, SymbolDictData(dc, {}, symbols, &exported));
    std::vector<Instance> instances;
    for (size_t i = 0; i < components.size(); ++i) {
        Instance in;
        in.id = rank[idOf[i]];
        in.x = components[i].x;
        in.y = components[i].y;
        instances.push_back(in);
    }
    TextRegionCoding t;
    t.width = width;
    t.height = height;
    // Four T values per strip index, measured from each symbol's bottom row since corner is 0.
    t.logStrips = 2;
    t.corner = 0;
    t.huffman = huffman;
    data += Segment(2, 6, {1}, TextRegionData(t, 0, 0, 0, exported, instances));
    return data + Segment(3, 49, {}, "");
}

}  // namespace JBIG2TestEncoder
