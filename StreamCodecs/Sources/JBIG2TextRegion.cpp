// Text regions: the segment, and the decoding procedure that symbol
// dictionaries also use for aggregated symbols.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "JBIG2CodeTable.h"
#include "JBIG2Limits.h"
#include "JBIG2SegmentPart.h"
#include "JBIG2Stream.h"
#include "JBIG2SymbolDict.h"

namespace {

// Of the three text region types, only this one keeps its bitmap instead of placing it.
const uint32_t cIntermediateTextRegion = 4;

}  // namespace

// All integer contexts are reset for each segment. IAID's size follows the symbol code length, so
// this must run after that length is known.
void JBIG2Stream::ResetIntStats(int codeLength)
{
    for (JBIG2ContextStats* s : {&mIADH, &mIADW, &mIAEX, &mIAAI, &mIADT, &mIAIT, &mIAFS, &mIADS, &mIARDX, &mIARDY,
                                 &mIARDW, &mIARDH, &mIARI})
        s->Reset(9);
    mIAID.Reset(codeLength + 1);
}

// Finds the smallest n with 2^n at least the count: 0 or 1 symbol gives 0, 5 and 8 give 3, and 9
// gives 4.
int JBIG2Stream::SymbolCodeLength(int64_t symbolCount)
{
    int n = 0;
    while ((int64_t(1) << n) < symbolCount)
        ++n;
    return n;
}

bool JBIG2Stream::CollectSymbols(const SegmentHeader& header, std::vector<const JBIG2Bitmap*>& symbols,
                                 const JBIG2SymbolDict** last) const
{
    for (uint32_t number : header.referred) {
        const JBIG2Segment* s = FindSegment(number);
        // Missing segments, and segments of a type other than 1, are passed over without failing.
        if (!s || s->GetType() != 1)
            continue;
        const auto* dict = static_cast<const JBIG2SymbolDict*>(s);
        // Stops before the total passes the bound; the caller then drops its segment.
        if (int64_t(symbols.size()) + int64_t(dict->GetCount()) > JBIG2Limits::GetMaxSymbols())
            return false;
        for (size_t i = 0; i < dict->GetCount(); ++i)
            symbols.push_back(&dict->GetSymbol(i));
        // Ends up at the last dictionary found, in referred order.
        if (last)
            *last = dict;
    }
    return true;
}

const JBIG2HuffTable* JBIG2Stream::SelectTable(uint32_t selection, std::initializer_list<int> standard,
                                               const std::vector<const JBIG2HuffTable*>& user, size_t& next)
{
    // Example: selection 1 with {4, 5} gives B.5. With two choices, 2 and 3 both take the next
    // user table, or null once the user tables run out.
    if (selection < standard.size())
        return &JBIG2HuffTable::GetStandard(*(standard.begin() + selection));
    return next < user.size() ? user[next++] : nullptr;
}

void JBIG2Stream::CollectCodeTables(const SegmentHeader& header, std::vector<const JBIG2HuffTable*>& tables) const
{
    for (uint32_t number : header.referred) {
        const JBIG2Segment* s = FindSegment(number);
        // Type 3 segments hold code tables. They are collected in referred order, which is the
        // order SelectTable consumes them in.
        if (s && s->GetType() == 3)
            tables.push_back(&static_cast<const JBIG2CodeTable*>(s)->GetTable());
    }
}

// A Huffman-coded refinement is still decoded arithmetically, inside a part of size bytes that
// JBIG2SegmentPart cuts from mReader.
std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeRefinementPart(int64_t size, int32_t width, int32_t height, int templ,
                                                               const JBIG2Bitmap& reference, int32_t dx, int32_t dy,
                                                               const int32_t at[4])
{
    mHuff.Reset();
    std::unique_ptr<JBIG2Bitmap> bitmap;
    {
        JBIG2SegmentPart part(mReader, size);
        mArith.Start(&part.GetReader());
        bitmap = DecodeRefinementBitmap(width, height, templ, false, reference, dx, dy, at);
    }
    // The part's reader ends with the block, so the arithmetic decoder is detached rather than
    // left pointing at it.
    mArith.Start(nullptr);
    return bitmap;
}

// Reads a Huffman text region's symbol ID table. 35 four-bit lengths build a run-code table, whose
// decoded values then give each symbol's code length, either directly or as repeats.
bool JBIG2Stream::ReadSymbolIdTable(size_t symbols, JBIG2HuffTable& table)
{
    // 35 run-code lengths: lengths 0 to 31, then three repeat codes.
    std::vector<JBIG2HuffEntry> runCodes;
    for (int32_t i = 0; i < 35; ++i) {
        uint32_t length;
        if (!mHuff.ReadBits(4, length))
            return false;
        static const int32_t cRepeatValue[3] = {259, 515, 523};
        static const int32_t cRepeatRange[3] = {2, 3, 7};
        // Codes 32 to 34 have values 259, 515 and 523 with 2, 3 and 7 extra bits, so they cover
        // 259 to 262, 515 to 522 and 523 to 650.
        runCodes.push_back({i < 32 ? i : cRepeatValue[i - 32], length, i < 32 ? 0 : cRepeatRange[i - 32], 0});
    }
    const JBIG2HuffTable runTable = JBIG2HuffTable::FromLengths(runCodes);
    std::vector<JBIG2HuffEntry> lines(symbols);
    int64_t previous = -1;
    for (size_t i = 0; i < symbols;) {
        int32_t v;
        if (!runTable.Decode(mHuff, v))
            return false;
        // A value up to 256 is one symbol's length; below 259 the run table yields only 0 to 31.
        if (v <= 256) {
            previous = v;
            lines[i] = {int64_t(i), uint32_t(v), 0, 0};
            ++i;
            continue;
        }
        // A repeat of the previous length, or of length 0; repeats stop at
        // the last symbol.
        if (v <= 512 && previous < 0)
            return false;
        // A value up to 512 repeats the previous length; above that it repeats 0.
        const int64_t length = v <= 512 ? previous : 0;
        // Example: 259 repeats the length 3 times, and 523 gives 11 zeros; a repeat that runs past
        // the last symbol stops there.
        for (int64_t n = v <= 512 ? v - 256 : v - 512; n > 0 && i < symbols; --n, ++i)
            lines[i] = {int64_t(i), uint32_t(length), 0, 0};
        previous = length;
    }
    // The line values are the symbol IDs, so a value decoded with this table is the ID itself.
    table = JBIG2HuffTable::FromLengths(lines);
    mHuff.Reset();
    return true;
}

// Reads a text region's header, picks its tables or contexts, decodes the region, and then places
// or keeps it; any failure drops the segment.
void JBIG2Stream::ReadTextRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags, tableFlags = 0, instances;
    if (!ReadRegionInfo(info) || !mReader.ReadU16(flags))
        return;
    TextRegionParams p;
    // The flag bits are: 0 Huffman; 1 refinement; 2-3 log of strip size; 4-5 reference corner; 6
    // transposed; 7-8 operator; 9 default pixel; 10-14 S offset; 15 refinement template.
    p.huffman = flags & 1;
    p.refine = (flags >> 1) & 1;
    p.logStrips = int((flags >> 2) & 3);
    p.corner = int((flags >> 4) & 3);
    p.transposed = (flags >> 6) & 1;
    p.op = int((flags >> 7) & 3);
    p.defaultPixel = int((flags >> 9) & 1);
    p.dsOffset = int32_t((flags >> 10) & 0x1F);
    // A five-bit two's complement value: 30 becomes -2.
    if (p.dsOffset >= 16)
        p.dsOffset -= 32;
    p.refinementTemplate = int((flags >> 15) & 1);
    for (int32_t& a : p.refinementAt)
        a = 0;
    if (p.huffman && !mReader.ReadU16(tableFlags))
        return;
    if (p.refine && p.refinementTemplate == 0) {
        for (int32_t& a : p.refinementAt) {
            if (!mReader.ReadS8(a))
                return;
        }
    }
    // The instance count is bounded before any work depends on it.
    if (!mReader.ReadU32(instances) || int64_t(instances) > JBIG2Limits::GetMaxInstances())
        return;
    if (!JBIG2Limits::BitmapFits(info.width, info.height))
        return;
    std::vector<const JBIG2Bitmap*> symbols;
    if (!CollectSymbols(header, symbols, nullptr))
        return;
    p.width = int32_t(info.width);
    p.height = int32_t(info.height);
    p.instances = instances;
    p.symbols = &symbols;
    // Sized by all the referred symbols; 0 symbols give 0 bits.
    p.codeLength = SymbolCodeLength(int64_t(symbols.size()));
    p.fsTable = p.dsTable = p.dtTable = p.rdwTable = p.rdhTable = p.rdxTable = p.rdyTable = p.rsizeTable = nullptr;
    p.idTable = nullptr;
    JBIG2HuffTable idTable;
    if (p.huffman) {
        std::vector<const JBIG2HuffTable*> user;
        CollectCodeTables(header, user);
        size_t next = 0;
        // User tables are taken in this order: FS, DS, DT, then the refinement tables, following
        // SelectTable's running index.
        p.fsTable = SelectTable(tableFlags & 3, {6, 7}, user, next);
        p.dsTable = SelectTable((tableFlags >> 2) & 3, {8, 9, 10}, user, next);
        p.dtTable = SelectTable((tableFlags >> 4) & 3, {11, 12, 13}, user, next);
        if (!p.fsTable || !p.dsTable || !p.dtTable)
            return;
        if (p.refine) {
            p.rdwTable = SelectTable((tableFlags >> 6) & 3, {14, 15}, user, next);
            p.rdhTable = SelectTable((tableFlags >> 8) & 3, {14, 15}, user, next);
            p.rdxTable = SelectTable((tableFlags >> 10) & 3, {14, 15}, user, next);
            p.rdyTable = SelectTable((tableFlags >> 12) & 3, {14, 15}, user, next);
            p.rsizeTable = SelectTable((tableFlags >> 14) & 1, {1}, user, next);
            if (!p.rdwTable || !p.rdhTable || !p.rdxTable || !p.rdyTable || !p.rsizeTable)
                return;
        }
        mHuff.Start(&mReader);
        // The ID table comes first in the Huffman data, before the region itself.
        if (!ReadSymbolIdTable(symbols.size(), idTable))
            return;
        p.idTable = &idTable;
    } else {
        ResetIntStats(p.codeLength);
        mArith.Start(&mReader);
    }
    // No kept contexts are passed for text regions.
    if (p.refine)
        ResetRefinementStats(p.refinementTemplate, nullptr);
    auto bitmap = DecodeTextRegion(p);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
    // Only intermediate regions stay in the list; the others go onto the page.
    PutRegion(std::move(bitmap), info, header.type != cIntermediateTextRegion, list);
}

// Places p.instances symbols strip by strip. Each strip's T and first S come from deltas, then
// symbols follow along S until a delta-S decode fails or the count is reached. A bad ID, an
// oversized refinement, a spent budget or exhausted arithmetic data drops the whole region.
std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeTextRegion(const TextRegionParams& p)
{
    auto region = std::make_unique<JBIG2Bitmap>(0, p.width, p.height);
    if (p.defaultPixel)
        region->Fill(1);
    const std::vector<const JBIG2Bitmap*>& symbols = *p.symbols;
    // Example: logStrips 2 gives strips of 4 rows.
    const int64_t strips = int64_t(1) << p.logStrips;
    // Each quantity keeps its last value when a decode fails (0 before
    // the first); positions add up in 64 bits.
    int32_t dt = 0, dfs = 0, ids = 0, curt = 0, ri = 0, rdw = 0, rdh = 0, rdx = 0, rdy = 0, rsize = 0;
    uint32_t id = 0;
    auto decode = [&](const JBIG2HuffTable* table, JBIG2ContextStats& stats, int32_t& value) {
        return p.huffman ? table->Decode(mHuff, value) : mArith.DecodeInt(value, stats);
    };
    auto bits = [&](int n, int32_t& value) {
        uint32_t u;
        if (!mHuff.ReadBits(n, u))
            return;
        value = int32_t(u);
    };
    // Forged counts of large symbols would repeat the same work for ever:
    // the pixels one region places (clipped to it) stay within four times
    // the pixel bound; past that the segment ends.
    int64_t budget = 4 * JBIG2Limits::GetMaxPixels();
    decode(p.dtTable, mIADT, dt);
    // The first DT sets the start so that the first strip's DT adds to it: DT 3 with 4-row strips
    // starts at -12.
    int64_t stripT = -int64_t(dt) * strips;
    int64_t firstS = 0;
    uint32_t placed = 0;
    while (placed < p.instances) {
        decode(p.dtTable, mIADT, dt);
        stripT += int64_t(dt) * strips;
        decode(p.fsTable, mIAFS, dfs);
        // FIRSTS carries over from strip to strip, and each strip's first symbol starts there.
        firstS += dfs;
        int64_t curS = firstS;
        for (bool first = true;; first = false) {
            if (!first) {
                if (!decode(p.dsTable, mIADS, ids))
                    break;
                // Here curS is at the previous symbol's last column. Example: a symbol 10 wide at
                // S 0 leaves curS at 9, and ids 1 with offset 0 puts the next symbol at 10.
                curS += int64_t(ids) + p.dsOffset;
                // Data that never ends its strip stops at the count.
                if (placed >= p.instances)
                    break;
            }
            // With a single strip, T needs no offset within it.
            if (strips > 1) {
                if (p.huffman)
                    bits(p.logStrips, curt);
                else
                    mArith.DecodeInt(curt, mIAIT);
            }
            const int64_t t = stripT + (strips > 1 ? curt : 0);
            if (!p.huffman) {
                // Arithmetic IDs use IAID. Huffman IDs use the ID table, or codeLength raw bits
                // for aggregates, which have no table; a failed read keeps the previous ID.
                id = mArith.DecodeIAID(p.codeLength, mIAID);
            } else if (p.idTable) {
                int32_t v;
                if (p.idTable->Decode(mHuff, v))
                    id = uint32_t(v);
            } else {
                int32_t v = int32_t(id);
                bits(p.codeLength, v);
                id = uint32_t(v);
            }
            // One bad ID drops the whole region, not just that symbol.
            if (id >= symbols.size())
                return nullptr;
            const JBIG2Bitmap* symbol = symbols[id];
            std::unique_ptr<JBIG2Bitmap> refined;
            if (p.refine) {
                if (p.huffman)
                    bits(1, ri);
                else
                    mArith.DecodeInt(ri, mIARI);
            }
            if (p.refine && ri) {
                decode(p.rdwTable, mIARDW, rdw);
                decode(p.rdhTable, mIARDH, rdh);
                decode(p.rdxTable, mIARDX, rdx);
                decode(p.rdyTable, mIARDY, rdy);
                if (p.huffman)
                    p.rsizeTable->Decode(mHuff, rsize);
                // The refined size is the symbol's size plus the deltas, and it must fit the
                // bounds.
                const int64_t w = int64_t(symbol->GetWidth()) + rdw;
                const int64_t h = int64_t(symbol->GetHeight()) + rdh;
                if (!JBIG2Limits::BitmapFits(w, h))
                    return nullptr;
                // Floor halves, also of negative differences. An offset
                // past 32 bits moves the reference off any bitmap within
                // the limits, as its clamped value does.
                const int64_t dx = std::clamp<int64_t>((int64_t(rdw) >> 1) + rdx, -INT32_MAX, INT32_MAX);
                const int64_t dy = std::clamp<int64_t>((int64_t(rdh) >> 1) + rdy, -INT32_MAX, INT32_MAX);
                if (p.huffman)
                    refined = DecodeRefinementPart(rsize, int32_t(w), int32_t(h), p.refinementTemplate, *symbol,
                                                   int32_t(dx), int32_t(dy), p.refinementAt);
                else
                    refined = DecodeRefinementBitmap(int32_t(w), int32_t(h), p.refinementTemplate, false, *symbol,
                                                     int32_t(dx), int32_t(dy), p.refinementAt);
                if (!refined)
                    return nullptr;
                symbol = refined.get();
            }
            const int64_t w = symbol->GetWidth();
            const int64_t h = symbol->GetHeight();
            // Corner bit 0 puts T at the symbol's top and bit 1 at its right. Without
            // transposition, T is the top or bottom row: a 10-row symbol at T 50 with a bottom
            // corner fills rows 41 to 50.
            const bool top = p.corner & 1;
            const bool right = p.corner & 2;
            int64_t x, y;
            if (!p.transposed) {
                x = curS;
                y = top ? t : t - (h - 1);
                // S moves to the symbol's last column, or to its last row when transposed.
                curS += w - 1;
            } else {
                y = curS;
                x = right ? t - (w - 1) : t;
                curS += h - 1;
            }
            // Only the part inside the region counts: x -3 with width 10 covers 7 columns.
            const int64_t coveredWidth = std::min<int64_t>(x + w, p.width) - std::max<int64_t>(x, 0);
            const int64_t coveredHeight = std::min<int64_t>(y + h, p.height) - std::max<int64_t>(y, 0);
            if (coveredWidth > 0 && coveredHeight > 0 && (budget -= coveredWidth * coveredHeight) < 0)
                return nullptr;
            region->Combine(*symbol, x, y, p.op);
            ++placed;
            // Data that ran out drops the region rather than placing symbols made from nothing.
            if (!p.huffman && mArith.RanOut())
                return nullptr;
        }
    }
    return region;
}
