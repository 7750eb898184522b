// Pattern dictionaries and halftone regions: a grid of gray values, coded
// as bit planes, each cell painted with the pattern of its value.
#include <algorithm>
#include <memory>
#include <vector>

#include "JBIG2Limits.h"
#include "JBIG2PatternDict.h"
#include "JBIG2Stream.h"

namespace {

const uint32_t cUnknownLength = 0xFFFFFFFFu;

// Pattern dictionary fields and halftone fields before the generic data.
const int64_t cPatternDictHeaderSize = 7;

// The smallest n with 2^n at least `count`.
int BitsFor(uint64_t count)
{
    int n = 0;
    while ((uint64_t(1) << n) < count)
        ++n;
    return n;
}

// A grid cell's position in the region: T.88 6.6.5.2, in 64 bits.
struct GridPosition {
    int64_t x;
    int64_t y;
};

GridPosition CellPosition(int64_t gridX, int64_t gridY, int64_t stepX, int64_t stepY, int64_t m, int64_t n)
{
    // Arithmetic shifts: the grid may start left of and above the region.
    const int64_t x = gridX + m * stepY + n * stepX;
    const int64_t y = gridY + m * stepX - n * stepY;
    return {x >> 8, y >> 8};
}

}  // namespace

void JBIG2Stream::ReadPatternDict(const SegmentHeader& header, JBIG2SegmentList& list)
{
    uint32_t flags, width, height, grayMax;
    if (!mReader.ReadU8(flags) || !mReader.ReadU8(width) || !mReader.ReadU8(height) || !mReader.ReadU32(grayMax))
        return;
    const bool mmr = flags & 1;
    const int templ = int((flags >> 1) & 3);
    const int64_t count = int64_t(grayMax) + 1;
    if (count > JBIG2Limits::GetMaxPatterns() || !JBIG2Limits::BitmapFits(count * width, height))
        return;
    if (!mmr) {
        ResetGenericStats(templ, nullptr);
        mArith.Start(&mReader);
    }
    const int32_t at[8] = {-int32_t(width), 0, -3, -1, 2, -2, -2, -2};
    const int64_t mmrLength = header.length == cUnknownLength
                                  ? -1
                                  : std::max<int64_t>(int64_t(header.length) - cPatternDictHeaderSize, 0);
    const auto collective =
        DecodeGenericBitmap(mmr, int32_t(count * width), int32_t(height), templ, false, nullptr, at, mmrLength);
    if (!collective)
        return;
    auto dict = std::make_unique<JBIG2PatternDict>(header.number);
    for (int64_t i = 0; i < count; ++i)
        dict->Add(collective->Extract(i * width, 0, int32_t(width), int32_t(height)));
    list.Append(std::move(dict));
}

void JBIG2Stream::ReadHalftoneRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags, gridWidth, gridHeight, stepX, stepY;
    int32_t gridX, gridY;
    if (!ReadRegionInfo(info) || !mReader.ReadU8(flags) || !mReader.ReadU32(gridWidth) ||
        !mReader.ReadU32(gridHeight) || !mReader.ReadS32(gridX) || !mReader.ReadS32(gridY) ||
        !mReader.ReadU16(stepX) || !mReader.ReadU16(stepY))
        return;
    if (header.referred.size() != 1)
        return;
    const JBIG2Segment* segment = FindSegment(header.referred[0]);
    if (!segment || segment->GetType() != 2)
        return;
    const auto& dict = *static_cast<const JBIG2PatternDict*>(segment);
    if (dict.GetCount() == 0 || !JBIG2Limits::BitmapFits(info.width, info.height))
        return;
    HalftoneParams p;
    p.mmr = flags & 1;
    p.templ = int((flags >> 1) & 3);
    p.skip = (flags >> 3) & 1;
    p.op = int((flags >> 4) & 7);
    p.gridWidth = gridWidth;
    p.gridHeight = gridHeight;
    p.gridX = gridX;
    p.gridY = gridY;
    p.stepX = stepX;
    p.stepY = stepY;
    p.bitsPerValue = BitsFor(dict.GetCount());
    // The grid's bit planes together stay within the bitmap limit.
    if (!JBIG2Limits::BitmapFits(gridWidth, gridHeight) ||
        int64_t(gridWidth) * int64_t(gridHeight) * p.bitsPerValue > JBIG2Limits::GetMaxPixels())
        return;
    auto region = std::make_unique<JBIG2Bitmap>(header.number, int32_t(info.width), int32_t(info.height));
    region->Fill((flags >> 7) & 1);
    // A grid without cells paints nothing (and its other side, up to
    // 2^32 - 1, would cost a loop each).
    if (gridWidth != 0 && gridHeight != 0 && !DecodeHalftone(p, dict, *region))
        return;
    PutRegion(std::move(region), info, header.type != 20, list);
}

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::HalftoneSkipBitmap(const HalftoneParams& p, const JBIG2Bitmap& pattern,
                                                           const JBIG2Bitmap& region) const
{
    auto skip = std::make_unique<JBIG2Bitmap>(0, int32_t(p.gridWidth), int32_t(p.gridHeight));
    for (int64_t m = 0; m < int64_t(p.gridHeight); ++m) {
        for (int64_t n = 0; n < int64_t(p.gridWidth); ++n) {
            const GridPosition c = CellPosition(p.gridX, p.gridY, p.stepX, p.stepY, m, n);
            if (c.x + pattern.GetWidth() <= 0 || c.x >= region.GetWidth() || c.y + pattern.GetHeight() <= 0 ||
                c.y >= region.GetHeight())
                skip->SetPixel(int32_t(n), int32_t(m), 1);
        }
    }
    return skip;
}

bool JBIG2Stream::DecodeHalftone(const HalftoneParams& p, const JBIG2PatternDict& dict, JBIG2Bitmap& region)
{
    const JBIG2Bitmap& first = dict.GetPattern(0);
    std::unique_ptr<JBIG2Bitmap> skip;
    if (p.skip)
        skip = HalftoneSkipBitmap(p, first, region);
    if (!p.mmr) {
        ResetGenericStats(p.templ, nullptr);
        mArith.Start(&mReader);
    }
    const int32_t at[8] = {p.templ <= 1 ? 3 : 2, -1, -3, -1, 2, -2, -2, -2};
    // The planes, most significant first, each turned from Gray code into
    // binary by the plane above it (T.88 C.5).
    std::vector<std::unique_ptr<JBIG2Bitmap>> planes(size_t(p.bitsPerValue));
    for (int j = p.bitsPerValue - 1; j >= 0; --j) {
        planes[size_t(j)] = DecodeGenericBitmap(p.mmr, int32_t(p.gridWidth), int32_t(p.gridHeight), p.templ, false,
                                                skip.get(), at, -1);
        if (!planes[size_t(j)])
            return false;
        if (j + 1 < p.bitsPerValue) {
            JBIG2Bitmap& plane = *planes[size_t(j)];
            const JBIG2Bitmap& above = *planes[size_t(j) + 1];
            const size_t bytes = size_t(plane.GetBytesPerRow()) * size_t(plane.GetHeight());
            for (size_t i = 0; i < bytes; ++i)
                plane.GetData()[i] ^= above.GetData()[i];
        }
    }
    return PaintHalftone(p, dict, planes, skip.get(), region);
}

bool JBIG2Stream::PaintHalftone(const HalftoneParams& p, const JBIG2PatternDict& dict,
                                const std::vector<std::unique_ptr<JBIG2Bitmap>>& planes, const JBIG2Bitmap* skip,
                                JBIG2Bitmap& region) const
{
    const JBIG2Bitmap& first = dict.GetPattern(0);
    // Painting is bounded like decoding: pixels of patterns put on the
    // region, past four times the bitmap limit, end the segment (patterns
    // stacked on one place by a step of 0 could otherwise take hours).
    const int64_t budget = 4 * JBIG2Limits::GetMaxPixels();
    int64_t painted = 0;
    for (int64_t m = 0; m < int64_t(p.gridHeight); ++m) {
        for (int64_t n = 0; n < int64_t(p.gridWidth); ++n) {
            if (skip && skip->GetPixel(n, m))
                continue;
            const GridPosition c = CellPosition(p.gridX, p.gridY, p.stepX, p.stepY, m, n);
            const int64_t w = std::min<int64_t>(c.x + first.GetWidth(), region.GetWidth()) - std::max<int64_t>(c.x, 0);
            const int64_t h = std::min<int64_t>(c.y + first.GetHeight(), region.GetHeight()) - std::max<int64_t>(c.y, 0);
            if (w <= 0 || h <= 0)
                continue;
            painted += w * h;
            if (painted > budget)
                return false;
            uint32_t gray = 0;
            for (int j = p.bitsPerValue - 1; j >= 0; --j)
                gray = (gray << 1) | uint32_t(planes[size_t(j)]->GetPixel(n, m));
            // A value past the last pattern paints the last one.
            gray = std::min(gray, dict.GetCount() - 1);
            region.Combine(dict.GetPattern(gray), c.x, c.y, p.op);
        }
    }
    return true;
}
