// Symbol dictionary segments: height classes of new symbols, coded as
// generic bitmaps, refinements of earlier symbols or aggregates of them, and
// the export flags.
#include <algorithm>
#include <vector>

#include "JBIG2Limits.h"
#include "JBIG2Stream.h"
#include "JBIG2SymbolDict.h"

namespace {

// Bounds the run count when runs of 0 come one after the other; real export
// flags never need more than one run per symbol and one to start with.
int64_t MaxExportRuns(size_t symbols)
{
    return 2 * int64_t(symbols) + 2;
}

}  // namespace

void JBIG2Stream::ReadSymbolDict(const SegmentHeader& header, JBIG2SegmentList& list)
{
    uint32_t flags;
    if (!mReader.ReadU16(flags))
        return;
    const bool huffman = flags & 1;
    const bool refAgg = (flags >> 1) & 1;
    const bool useRetained = (flags >> 8) & 1;
    const bool retain = (flags >> 9) & 1;
    const int templ = int((flags >> 10) & 3);
    const int refinementTemplate = int((flags >> 12) & 1);
    if (huffman) {
        // Huffman-coded dictionaries are read once the Huffman tables join
        // the decoder; until then the segment is passed over.
        return;
    }
    int32_t at[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t refinementAt[4] = {0, 0, 0, 0};
    for (int i = 0; i < (templ == 0 ? 8 : 2); ++i) {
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
    if (!CollectSymbols(header, symbols, &last))
        return;
    const size_t inputCount = symbols.size();
    if (int64_t(inputCount) + int64_t(newCount) > JBIG2Limits::GetMaxSymbols())
        return;
    const int codeLength = SymbolCodeLength(int64_t(inputCount) + int64_t(newCount));
    ResetGenericStats(templ, useRetained && last ? last->GetGenericStats() : nullptr);
    ResetIntStats(codeLength);
    if (refAgg)
        ResetRefinementStats(refinementTemplate, useRetained && last ? last->GetRefinementStats() : nullptr);
    mArith.Start(&mReader);

    std::vector<std::unique_ptr<JBIG2Bitmap>> newSymbols;
    symbols.reserve(inputCount + std::min<size_t>(newCount, 4096));
    // Every new symbol's pixels and every aggregate's instances count
    // against one bound each, so that forged sizes cannot multiply the work.
    int64_t pixels = 0;
    int64_t instances = 0;
    int64_t height = 0;
    int32_t dh = 0, dw = 0, count = 0, rdx = 0, rdy = 0;
    for (uint32_t classes = 0; newSymbols.size() < newCount; ++classes) {
        if (classes >= newCount)
            return;
        mArith.DecodeInt(dh, mIADH);
        height += dh;
        if (height < 0)
            return;
        int64_t width = 0;
        while (mArith.DecodeInt(dw, mIADW)) {
            if (newSymbols.size() >= newCount)
                return;
            width += dw;
            if (width < 0 || !JBIG2Limits::BitmapFits(width, height))
                return;
            pixels += width * height;
            if (pixels > JBIG2Limits::GetMaxPixels())
                return;
            std::unique_ptr<JBIG2Bitmap> symbol;
            if (!refAgg) {
                // A symbol without pixels decodes nothing.
                symbol = width && height ? DecodeArithBitmap(int32_t(width), int32_t(height), templ, false, nullptr, at)
                                         : std::make_unique<JBIG2Bitmap>(0, int32_t(width), int32_t(height));
            } else {
                if (!mArith.DecodeInt(count, mIAAI))
                    break;
                if (count < 0 || (instances += count) > JBIG2Limits::GetMaxInstances())
                    return;
                if (count == 1) {
                    const uint32_t id = mArith.DecodeIAID(codeLength, mIAID);
                    mArith.DecodeInt(rdx, mIARDX);
                    mArith.DecodeInt(rdy, mIARDY);
                    if (id >= symbols.size())
                        return;
                    symbol = DecodeRefinementBitmap(int32_t(width), int32_t(height), refinementTemplate, false,
                                                    *symbols[id], rdx, rdy, refinementAt);
                } else {
                    TextRegionParams p;
                    p.width = int32_t(width);
                    p.height = int32_t(height);
                    p.instances = uint32_t(count);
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
                    symbol = DecodeTextRegion(p);
                    if (!symbol)
                        return;
                }
            }
            symbols.push_back(symbol.get());
            newSymbols.push_back(std::move(symbol));
        }
    }

    // Export flags: runs alternately not exported and exported.
    std::vector<std::unique_ptr<JBIG2Bitmap>> exported;
    exported.reserve(std::min<size_t>(exportCount, symbols.size()));
    bool exporting = false;
    int32_t run = 0;
    int64_t runs = 0;
    for (size_t index = 0; index < symbols.size(); exporting = !exporting) {
        if (!mArith.DecodeInt(run, mIAEX) || run < 0 || size_t(run) > symbols.size() - index ||
            ++runs > MaxExportRuns(symbols.size()))
            return;
        if (exporting) {
            if (exported.size() + size_t(run) > exportCount)
                return;
            for (size_t i = index; i < index + size_t(run); ++i) {
                if (i < inputCount)
                    exported.push_back(symbols[i]->Copy());
                else
                    exported.push_back(std::move(newSymbols[i - inputCount]));
            }
        }
        index += size_t(run);
    }
    auto dict = std::make_unique<JBIG2SymbolDict>(header.number, std::move(exported));
    if (retain) {
        dict->SetGenericStats(std::make_unique<JBIG2ContextStats>(mGenericStats));
        if (refAgg)
            dict->SetRefinementStats(std::make_unique<JBIG2ContextStats>(mRefinementStats));
    }
    list.Append(std::move(dict));
}
