// Symbol dictionary segments: height classes of new symbols, coded as
// generic bitmaps, refinements of earlier symbols or aggregates of them, and
// the export flags.
#include <algorithm>
#include <vector>

#include "JBIG2Limits.h"
#include "JBIG2SegmentPart.h"
#include "JBIG2Stream.h"
#include "JBIG2SymbolDict.h"

namespace {

// Bounds the run count when runs of 0 come one after the other; real export
// flags never need more than one run per symbol and one to start with.
int64_t MaxExportRuns(size_t symbols)
{
    // Example: 10 symbols allow at most 22 runs.
    return 2 * int64_t(symbols) + 2;
}

}  // namespace

// Reads a height class's collective bitmap: MMR-coded when size is positive, raw rows when size is
// 0.
bool JBIG2Stream::ReadCollectiveBitmap(int64_t size, int32_t width, int32_t height,
                                       std::unique_ptr<JBIG2Bitmap>& collective)
{
    if (size > 0) {
        // The MMR reader reads ahead: bounded by the size, it leaves what
        // follows for the Huffman reader.
        JBIG2SegmentPart part(mReader, size);
        collective = DecodeMMRBitmap(width, height, size, &part.GetReader());
        return true;
    }
    // Raw rows, the pad bits cleared; rows without pixels hold no bytes.
    collective = std::make_unique<JBIG2Bitmap>(0, width, height);
    const int32_t bytesPerRow = collective->GetBytesPerRow();
    // A width of 0 gives no bytes per row, so nothing is read.
    if (bytesPerRow == 0)
        return true;
    const size_t bytes = size_t(bytesPerRow) * size_t(height);
    // A short read returns false, and the caller drops the segment.
    if (mReader.ReadBytes(collective->GetData(), bytes) < bytes)
        return false;
    // The mask keeps only the real pixels in each row's last byte: width 13 gives 0xF8, keeping 5
    // bits, and width 16 gives 0xFF.
    const uint8_t pad = width % 8 ? uint8_t(0xFF << (8 - width % 8)) : 0xFF;
    for (int32_t y = 0; y < height; ++y)
        collective->Row(y)[bytesPerRow - 1] &= pad;
    return true;
}

// Reads the flags and template pixels, then gathers the input symbols of the referred
// dictionaries. It decodes height classes of new symbols until newCount exist, and finally reads
// the export runs that choose which input and new symbols the dictionary keeps. Any failure drops
// the whole segment, so a partial dictionary is never appended.
void JBIG2Stream::ReadSymbolDict(const SegmentHeader& header, JBIG2SegmentList& list)
{
    uint32_t flags;
    if (!mReader.ReadU16(flags))
        return;
    // The flag bits are: 0 Huffman; 1 refinement or aggregation; 2-3 height table; 4-5 width
    // table; 6 size table; 7 aggregate count table; 8 and 9 use and keep coding contexts; 10-11
    // generic template; 12 refinement template.
    const bool huffman = flags & 1;
    const bool refAgg = (flags >> 1) & 1;
    const bool useRetained = (flags >> 8) & 1;
    const bool retain = (flags >> 9) & 1;
    const int templ = int((flags >> 10) & 3);
    const int refinementTemplate = int((flags >> 12) & 1);
    int32_t at[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t refinementAt[4] = {0, 0, 0, 0};
    // Template pixels come only with arithmetic coding: four pairs for template 0 and one pair
    // otherwise.
    for (int i = 0; !huffman && i < (templ == 0 ? 8 : 2); ++i) {
        if (!mReader.ReadS8(at[i]))
            return;
    }
    if (refAgg && refinementTemplate == 0) {
        for (int32_t& a : refinementAt) {
            if (!mReader.ReadS8(a))
                return;
        }
    }
    uint32_t exportCount, newCount;
    if (!mReader.ReadU32(exportCount) || !mReader.ReadU32(newCount))
        return;
    std::vector<const JBIG2Bitmap*> symbols;
    const JBIG2SymbolDict* last = nullptr;
    // Input symbols take IDs from 0 up, in the order of the referred dictionaries. last is the
    // final one of these, and its kept contexts are what useRetained reuses.
    if (!CollectSymbols(header, symbols, &last))
        return;
    const size_t inputCount = symbols.size();
    if (int64_t(inputCount) + int64_t(newCount) > JBIG2Limits::GetMaxSymbols())
        return;
    // Example: 5 input and 3 new symbols give a code length of 3; a ninth symbol would make it 4.
    const int codeLength = SymbolCodeLength(int64_t(inputCount) + int64_t(newCount));
    const JBIG2HuffTable *dhTable = nullptr, *dwTable = nullptr, *sizeTable = nullptr, *countTable = nullptr;
    if (huffman) {
        std::vector<const JBIG2HuffTable*> user;
        CollectCodeTables(header, user);
        size_t next = 0;
        // Selections below the number of standard choices name standard tables. Any higher value
        // takes the next referred code table, so user tables are used in this order: height,
        // width, size, count.
        dhTable = SelectTable((flags >> 2) & 3, {4, 5}, user, next);
        dwTable = SelectTable((flags >> 4) & 3, {2, 3}, user, next);
        sizeTable = SelectTable((flags >> 6) & 1, {1}, user, next);
        countTable = SelectTable((flags >> 7) & 1, {1}, user, next);
        if (!dhTable || !dwTable || !sizeTable || !countTable)
            return;
        mHuff.Start(&mReader);
    } else {
        // The last referred dictionary's kept contexts are passed only when useRetained is set and
        // such a dictionary exists.
        ResetGenericStats(templ, useRetained && last ? last->GetGenericStats() : nullptr);
        ResetIntStats(codeLength);
        mArith.Start(&mReader);
    }
    if (refAgg)
        ResetRefinementStats(refinementTemplate, useRetained && last ? last->GetRefinementStats() : nullptr);
    // One call for either coding: a Huffman table when huffman is set, otherwise the arithmetic
    // integer decoder with the given contexts. The unused argument may be null.
    auto decode = [&](const JBIG2HuffTable* table, JBIG2ContextStats& stats, int32_t& value) {
        return huffman ? table->Decode(mHuff, value) : mArith.DecodeInt(value, stats);
    };

    std::vector<std::unique_ptr<JBIG2Bitmap>> newSymbols;
    // The reservation is capped at 4096 extra symbols, since newCount comes from the data.
    symbols.reserve(inputCount + std::min<size_t>(newCount, 4096));
    // Every new symbol's pixels and every aggregate's instances count
    // against one bound each, so that forged sizes cannot multiply the work.
    int64_t pixels = 0;
    int64_t instances = 0;
    int64_t height = 0;
    int32_t dh = 0, dw = 0, count = 0, rdx = 0, rdy = 0, size = 0;
    uint32_t id = 0;
    std::vector<int32_t> classWidths;
    // Arithmetic-coded data that has run out makes up symbols from nothing.
    auto ranOut = [&] { return !huffman && mArith.RanOut(); };
    for (uint32_t classes = 0; newSymbols.size() < newCount; ++classes) {
        // Bounding the classes by newCount stops data whose classes add nothing from looping
        // without end.
        if (classes >= newCount || ranOut())
            return;
        decode(dhTable, mIADH, dh);
        // Heights add up over the classes; a negative total drops the segment.
        height += dh;
        if (height < 0)
            return;
        int64_t width = 0;
        classWidths.clear();
        while (decode(dwTable, mIADW, dw)) {
            // This is checked before each new width, so a class never pushes the symbol total past
            // newCount.
            if (newSymbols.size() + classWidths.size() >= newCount || ranOut())
                return;
            width += dw;
            if (width < 0 || !JBIG2Limits::BitmapFits(width, height))
                return;
            // Example: three 10 by 20 symbols add 600 to the dictionary's pixel total.
            pixels += width * height;
            if (pixels > JBIG2Limits::GetMaxPixels())
                return;
            std::unique_ptr<JBIG2Bitmap> symbol;
            if (!refAgg) {
                if (huffman) {
                    // Cut from the class's collective bitmap afterwards.
                    classWidths.push_back(int32_t(width));
                    // Huffman symbols without refinement have no bitmap yet, so nothing reaches
                    // symbols until the class ends.
                    continue;
                }
                // A symbol without pixels decodes nothing.
                symbol = width && height ? DecodeArithBitmap(int32_t(width), int32_t(height), templ, false, nullptr, at)
                                         : std::make_unique<JBIG2Bitmap>(0, int32_t(width), int32_t(height));
            } else {
                // A failed count decode ends the class, just as a failed width decode does.
                if (!decode(countTable, mIAAI, count))
                    break;
                // The instance total runs over the whole dictionary, not one symbol.
                if (count < 0 || (instances += count) > JBIG2Limits::GetMaxInstances())
                    return;
                // One instance is a refinement of a single earlier symbol. With Huffman coding the
                // ID takes codeLength raw bits, the offsets use B.15 and the data size uses B.1; a
                // failed read keeps the previous value.
                if (count == 1) {
                    if (huffman) {
                        uint32_t u;
                        if (mHuff.ReadBits(codeLength, u))
                            id = u;
                        JBIG2HuffTable::GetStandard(15).Decode(mHuff, rdx);
                        JBIG2HuffTable::GetStandard(15).Decode(mHuff, rdy);
                        JBIG2HuffTable::GetStandard(1).Decode(mHuff, size);
                    } else {
                        id = mArith.DecodeIAID(codeLength, mIAID);
                        mArith.DecodeInt(rdx, mIARDX);
                        mArith.DecodeInt(rdy, mIARDY);
                    }
                    // symbols grows as symbols are decoded, so a symbol may refine one decoded
                    // earlier in this dictionary, but not itself or a later one.
                    if (id >= symbols.size())
                        return;
                    if (huffman)
                        symbol = DecodeRefinementPart(size, int32_t(width), int32_t(height), refinementTemplate,
                                                      *symbols[id], rdx, rdy, refinementAt);
                    else
                        symbol = DecodeRefinementBitmap(int32_t(width), int32_t(height), refinementTemplate, false,
                                                        *symbols[id], rdx, rdy, refinementAt);
                } else {
                    // Any other count, 0 included, is decoded as a text region built from earlier
                    // symbols.
                    symbol = DecodeAggregate(int32_t(width), int32_t(height), uint32_t(count), symbols, codeLength,
                                             huffman, refinementTemplate, refinementAt);
                }
            }
            if (!symbol)
                return;
            // symbols keeps a plain pointer while newSymbols owns the bitmap. Moving the
            // unique_ptr does not move the bitmap, so the pointer stays valid.
            symbols.push_back(symbol.get());
            newSymbols.push_back(std::move(symbol));
        }
        if (huffman && !refAgg) {
            // The collective bitmap's size comes from the size table; the context argument is
            // unused on this path.
            decode(sizeTable, mIADH, size);
            mHuff.Reset();
            // The class's symbols side by side, left to right.
            int64_t total = 0;
            for (int32_t w : classWidths)
                total += w;
            std::unique_ptr<JBIG2Bitmap> collective;
            // Example: widths 3 and 5 make a collective bitmap 8 wide, and the symbols are cut
            // from it at x 0 and x 3.
            if (!JBIG2Limits::BitmapFits(total, height) ||
                !ReadCollectiveBitmap(size, int32_t(total), int32_t(height), collective))
                return;
            int64_t x = 0;
            for (int32_t w : classWidths) {
                auto symbol = collective->Extract(x, 0, w, int32_t(height));
                x += w;
                symbols.push_back(symbol.get());
                newSymbols.push_back(std::move(symbol));
            }
        }
    }

    // Export flags: runs alternately not exported and exported.
    std::vector<std::unique_ptr<JBIG2Bitmap>> exported;
    // Both counts come from the data, so the smaller one caps the reservation.
    exported.reserve(std::min<size_t>(exportCount, symbols.size()));
    bool exporting = false;
    int32_t run = 0;
    int64_t runs = 0;
    const JBIG2HuffTable* runTable = huffman ? &JBIG2HuffTable::GetStandard(1) : nullptr;
    // The first run is of symbols not exported; exporting flips after each run, even a run of 0.
    for (size_t index = 0; index < symbols.size(); exporting = !exporting) {
        // A run may not pass the last symbol: with 10 symbols and index 4, a run of up to 6 is
        // accepted.
        if (!decode(runTable, mIAEX, run) || ranOut() || run < 0 || size_t(run) > symbols.size() - index ||
            ++runs > MaxExportRuns(symbols.size()))
            return;
        if (exporting) {
            // Exporting more than exportCount symbols drops the segment.
            if (exported.size() + size_t(run) > exportCount)
                return;
            for (size_t i = index; i < index + size_t(run); ++i) {
                // Input symbols belong to other dictionaries and are copied. New ones are moved,
                // and each index is visited only once.
                if (i < inputCount)
                    exported.push_back(symbols[i]->Copy());
                else
                    exported.push_back(std::move(newSymbols[i - inputCount]));
            }
        }
        index += size_t(run);
    }
    // New symbols that were not exported are freed when newSymbols goes out of scope.
    auto dict = std::make_unique<JBIG2SymbolDict>(header.number, std::move(exported));
    // Contexts are kept only with arithmetic coding, and the refinement contexts only when
    // refinement was used.
    if (retain && !huffman) {
        dict->SetGenericStats(std::make_unique<JBIG2ContextStats>(mGenericStats));
        if (refAgg)
            dict->SetRefinementStats(std::make_unique<JBIG2ContextStats>(mRefinementStats));
    }
    list.Append(std::move(dict));
}

// Decodes an aggregate of count instances as a text region with fixed settings: one strip, corner
// 1 (T at the symbol's top row), no transposition, default pixel and S offset 0, operator 0, and
// refinement on. With Huffman coding it uses the standard tables B.6, B.8, B.11, B.15 and B.1;
// with no ID table, IDs are read as codeLength raw bits.
std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeAggregate(int32_t width, int32_t height, uint32_t count,
                                                          const std::vector<const JBIG2Bitmap*>& symbols,
                                                          int codeLength, bool huffman, int refinementTemplate,
                                                          const int32_t refinementAt[4])
{
    TextRegionParams p;
    p.width = width;
    p.height = height;
    p.instances = count;
    p.logStrips = 0;
    p.symbols = &symbols;
    p.codeLength = codeLength;
    p.defaultPixel = 0;
    p.op = 0;
    p.transposed = false;
    p.corner = 1;
    p.dsOffset = 0;
    p.refine = true;
    p.refinementTemplate = refinementTemplate;
    std::copy(refinementAt, refinementAt + 4, p.refinementAt);
    p.huffman = huffman;
    p.fsTable = p.dsTable = p.dtTable = p.rdwTable = p.rdhTable = p.rdxTable = p.rdyTable = p.rsizeTable = nullptr;
    p.idTable = nullptr;
    if (huffman) {
        p.fsTable = &JBIG2HuffTable::GetStandard(6);
        p.dsTable = &JBIG2HuffTable::GetStandard(8);
        p.dtTable = &JBIG2HuffTable::GetStandard(11);
        p.rdwTable = p.rdhTable = p.rdxTable = p.rdyTable = &JBIG2HuffTable::GetStandard(15);
        p.rsizeTable = &JBIG2HuffTable::GetStandard(1);
    }
    return DecodeTextRegion(p);
}
