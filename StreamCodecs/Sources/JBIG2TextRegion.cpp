// Text regions: the segment, and the decoding procedure that symbol
// dictionaries also use for aggregated symbols.
#include <algorithm>
#include <vector>

#include "JBIG2Limits.h"
#include "JBIG2Stream.h"
#include "JBIG2SymbolDict.h"

namespace {

const uint32_t cIntermediateTextRegion = 4;

// The smallest n with 2^n >= count; 0 below 2.
int CodeLengthFor(int64_t count)
{
    int n = 0;
    while ((int64_t(1) << n) < count)
        ++n;
    return n;
}

}  // namespace

void JBIG2Stream::ResetIntStats(int codeLength)
{
    for (JBIG2ContextStats* s : {&mIADH, &mIADW, &mIAEX, &mIAAI, &mIADT, &mIAIT, &mIAFS, &mIADS, &mIARDX, &mIARDY,
                                 &mIARDW, &mIARDH, &mIARI})
        s->Reset(9);
    mIAID.Reset(codeLength + 1);
}

int JBIG2Stream::SymbolCodeLength(int64_t symbolCount)
{
    return CodeLengthFor(symbolCount);
}

bool JBIG2Stream::CollectSymbols(const SegmentHeader& header, std::vector<const JBIG2Bitmap*>& symbols,
                                 const JBIG2SymbolDict** last) const
{
    for (uint32_t number : header.referred) {
        const JBIG2Segment* s = FindSegment(number);
        if (!s || s->GetType() != 1)
            continue;
        const auto* dict = static_cast<const JBIG2SymbolDict*>(s);
        if (int64_t(symbols.size()) + int64_t(dict->GetCount()) > JBIG2Limits::GetMaxSymbols())
            return false;
        for (size_t i = 0; i < dict->GetCount(); ++i)
            symbols.push_back(&dict->GetSymbol(i));
        if (last)
            *last = dict;
    }
    return true;
}

void JBIG2Stream::ReadTextRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags, instances;
    if (!ReadRegionInfo(info) || !mReader.ReadU16(flags))
        return;
    TextRegionParams p;
    const bool huffman = flags & 1;
    p.refine = (flags >> 1) & 1;
    p.logStrips = int((flags >> 2) & 3);
    p.corner = int((flags >> 4) & 3);
    p.transposed = (flags >> 6) & 1;
    p.op = int((flags >> 7) & 3);
    p.defaultPixel = int((flags >> 9) & 1);
    p.dsOffset = int32_t((flags >> 10) & 0x1F);
    if (p.dsOffset >= 16)
        p.dsOffset -= 32;
    p.refinementTemplate = int((flags >> 15) & 1);
    for (int32_t& a : p.refinementAt)
        a = 0;
    if (huffman) {
        // Huffman-coded text regions are read once the Huffman tables join
        // the decoder; until then the segment is passed over.
        return;
    }
    if (p.refine && p.refinementTemplate == 0) {
        for (int32_t& a : p.refinementAt) {
            if (!mReader.ReadS8(a))
                return;
        }
    }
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
    p.codeLength = SymbolCodeLength(int64_t(symbols.size()));
    ResetIntStats(p.codeLength);
    if (p.refine)
        ResetRefinementStats(p.refinementTemplate, nullptr);
    mArith.Start(&mReader);
    auto bitmap = DecodeTextRegion(p);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
    PutRegion(std::move(bitmap), info, header.type != cIntermediateTextRegion, list);
}

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeTextRegion(const TextRegionParams& p)
{
    auto region = std::make_unique<JBIG2Bitmap>(0, p.width, p.height);
    region->Fill(p.defaultPixel);
    const std::vector<const JBIG2Bitmap*>& symbols = *p.symbols;
    const int64_t strips = int64_t(1) << p.logStrips;
    // Each quantity keeps its last value when a decode fails (0 before
    // the first); positions add up in 64 bits.
    int32_t dt = 0, dfs = 0, ids = 0, curt = 0, ri = 0, rdw = 0, rdh = 0, rdx = 0, rdy = 0;
    mArith.DecodeInt(dt, mIADT);
    int64_t stripT = -int64_t(dt) * strips;
    int64_t firstS = 0;
    uint32_t placed = 0;
    while (placed < p.instances) {
        mArith.DecodeInt(dt, mIADT);
        stripT += int64_t(dt) * strips;
        mArith.DecodeInt(dfs, mIAFS);
        firstS += dfs;
        int64_t curS = firstS;
        for (bool first = true;; first = false) {
            if (!first) {
                if (!mArith.DecodeInt(ids, mIADS))
                    break;
                curS += int64_t(ids) + p.dsOffset;
                // Data that never ends its strip stops at the count.
                if (placed >= p.instances)
                    break;
            }
            if (strips > 1)
                mArith.DecodeInt(curt, mIAIT);
            const int64_t t = stripT + (strips > 1 ? curt : 0);
            const uint32_t id = mArith.DecodeIAID(p.codeLength, mIAID);
            if (id >= symbols.size())
                return nullptr;
            const JBIG2Bitmap* symbol = symbols[id];
            std::unique_ptr<JBIG2Bitmap> refined;
            if (p.refine)
                mArith.DecodeInt(ri, mIARI);
            if (p.refine && ri) {
                mArith.DecodeInt(rdw, mIARDW);
                mArith.DecodeInt(rdh, mIARDH);
                mArith.DecodeInt(rdx, mIARDX);
                mArith.DecodeInt(rdy, mIARDY);
                const int64_t w = int64_t(symbol->GetWidth()) + rdw;
                const int64_t h = int64_t(symbol->GetHeight()) + rdh;
                if (!JBIG2Limits::BitmapFits(w, h))
                    return nullptr;
                // Floor halves, also of negative differences. An offset
                // past 32 bits moves the reference off any bitmap within
                // the limits, as its clamped value does.
                const int64_t dx = std::clamp<int64_t>((int64_t(rdw) >> 1) + rdx, -INT32_MAX, INT32_MAX);
                const int64_t dy = std::clamp<int64_t>((int64_t(rdh) >> 1) + rdy, -INT32_MAX, INT32_MAX);
                refined = DecodeRefinementBitmap(int32_t(w), int32_t(h), p.refinementTemplate, false, *symbol,
                                                 int32_t(dx), int32_t(dy), p.refinementAt);
                symbol = refined.get();
            }
            const int64_t w = symbol->GetWidth();
            const int64_t h = symbol->GetHeight();
            const bool top = p.corner & 1;
            const bool right = p.corner & 2;
            int64_t x, y;
            if (!p.transposed) {
                x = curS;
                y = top ? t : t - (h - 1);
                curS += w - 1;
            } else {
                y = curS;
                x = right ? t - (w - 1) : t;
                curS += h - 1;
            }
            region->Combine(*symbol, x, y, p.op);
            ++placed;
        }
    }
    return region;
}
