/*
 * Writes the data of JBIG2 pattern dictionary and halftone region segments for the tests, and
 * paints the region that data should decode to. A dictionary lays its patterns side by side in one
 * bitmap, which EncodeGeneric codes arithmetically, or else the caller passes in a Group 4 code
 * for it. A halftone region writes its header fields, then codes the Gray-coded bit planes of the
 * cell gray values, most significant plane first. PaintHalftone walks the grid with the same
 * CellAt and SkippedCells as the coder, so the expected picture and the stream agree on where each
 * cell sits and which cells are left out.
 */
#include "JBIG2HalftoneEncoder.h"

#include <algorithm>

namespace JBIG2TestEncoder {

namespace {

// Smallest n with 2^n >= count, which is the number of planes needed for gray values 0..count-1.
// For example, count 16 gives 4 and count 20 gives 5, while 1 and 0 give 0, so a one-pattern
// region codes no planes.
int BitsFor(uint64_t count)
{
    int n = 0;
    while ((uint64_t(1) << n) < count)
        ++n;
    return n;
}

// The origin and the steps are in 1/256 pixel, so the sum is shifted right by 8. The arithmetic
// shift floors, so -100 >> 8 is -1. Example: gridX 0, stepX 1536, stepY 0 puts column 3 at 4608 >>
// 8 = 18. The int64 arithmetic keeps large grids from overflowing.
void CellAt(const Halftone& h, int64_t m, int64_t n, int64_t& x, int64_t& y)
{
    x = (int64_t(h.gridX) + m * int64_t(h.stepY) + n * int64_t(h.stepX)) >> 8;
    y = (int64_t(h.gridY) + m * int64_t(h.stepX) - n * int64_t(h.stepY)) >> 8;
}

}  // namespace

Picture Collective(const std::vector<Picture>& patterns)
{
    // Every pattern is taken to have the first one's size, and with no patterns the bitmap is 0 x
    // 0.
    const int32_t w = patterns.empty() ? 0 : patterns[0].width;
    const int32_t h = patterns.empty() ? 0 : patterns[0].height;
    Picture c(w * int32_t(patterns.size()), h);
    for (size_t i = 0; i < patterns.size(); ++i)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                c.Set(int32_t(i) * w + x, y, patterns[i].Get(x, y));
    return c;
}

std::string PatternDictData(const std::vector<Picture>& patterns, int templ, bool mmr, const std::string& mmrCode)
{
    // Reads patterns[0], so at least one pattern is required.
    const int32_t w = patterns[0].width;
    // The flags byte holds MMR in bit 0 and the template from bit 1. The width and the height
    // follow, one byte each.
    std::string d(1, char((mmr ? 1 : 0) | (templ << 1)));
    d += char(w);
    d += char(patterns[0].height);
    // The field is the largest gray value, which is the count minus one.
    d += U32(uint32_t(patterns.size() - 1));
    if (mmr)
        return d + mmrCode;
    // The first adaptive pixel sits one pattern width to the left, at (-w, 0); the array holds x,y
    // pairs.
    const int at[8] = {-w, 0, -3, -1, 2, -2, -2, -2};
    return d + EncodeGeneric(Collective(patterns), templ, at, false);
}

std::vector<uint8_t> SkippedCells(const Halftone& h, int32_t patternWidth, int32_t patternHeight)
{
    std::vector<uint8_t> skip(size_t(h.gridWidth) * h.gridHeight, 0);
    for (int64_t m = 0; m < int64_t(h.gridHeight); ++m)
        for (int64_t n = 0; n < int64_t(h.gridWidth); ++n) {
            int64_t x, y;
            CellAt(h, m, n, x, y);
            // A cell is skipped when a pattern of this size at the cell's origin misses the region
            // entirely; for example, x -8 with width 4 ends at -4 <= 0.
            skip[size_t(m) * h.gridWidth + size_t(n)] = x + patternWidth <= 0 || x >= int64_t(h.width) ||
                                                       y + patternHeight <= 0 || y >= int64_t(h.height);
        }
    return skip;
}

std::vector<Picture> GrayPlanes(const Halftone& h, int bits)
{
    std::vector<Picture> planes;
    for (int j = bits - 1; j >= 0; --j) {
        Picture p(int32_t(h.gridWidth), int32_t(h.gridHeight));
        for (uint32_t m = 0; m < h.gridHeight; ++m)
            for (uint32_t n = 0; n < h.gridWidth; ++n) {
                const uint32_t v = h.gray[size_t(m) * h.gridWidth + n];
                // Gray code: each bit XOR the binary bit above it.
                p.Set(n, m, int(((v >> j) ^ (v >> (j + 1))) & 1));
            }
        planes.push_back(p);
    }
    return planes;
}

std::string HalftoneData(const Halftone& h, int patternCount, int32_t patternWidth, int32_t patternHeight,
                         const std::vector<std::string>& planeCodes)
{
    std::string d = RegionInformation(h.width, h.height, h.x, h.y, h.op);
    // The flags are laid out as MMR in bit 0, the template in bits 1-2, skip in bit 3, the pattern
    // operator from bit 4 and the default pixel in bit 7.
    d += char((h.mmr ? 1 : 0) | (h.templ << 1) | (h.skip ? 8 : 0) | (h.patternOp << 4) | (h.defaultPixel << 7));
    d += U32(h.gridWidth) + U32(h.gridHeight) + U32(uint32_t(h.gridX)) + U32(uint32_t(h.gridY)) + U16(h.stepX) +
         U16(h.stepY);
    if (h.mmr) {
        // The plane codes are simply concatenated, so each must end in a way the decoder can find.
        for (const std::string& code : planeCodes)
            d += code;
        return d;
    }
    // One arithmetic code for all planes, the contexts carried from plane
    // to plane; skipped cells are not coded.
    const std::vector<uint8_t> skip = h.skip ? SkippedCells(h, patternWidth, patternHeight) : std::vector<uint8_t>();
    const int at[8] = {h.templ <= 1 ? 3 : 2, -1, -3, -1, 2, -2, -2, -2};
    MQEncoder enc;
    // A single context table is used, holding 16, 13 or 10 context bits by template. It is created
    // outside the plane loop so that the statistics carry across planes.
    std::vector<uint8_t> stats(size_t(1) << (h.templ == 0 ? 16 : h.templ == 1 ? 13 : 10), 0);
    // Each plane is taken by copy, so zeroing its skipped cells leaves the returned planes as they
    // were.
    for (Picture plane : GrayPlanes(h, BitsFor(uint64_t(patternCount)))) {
        // The decoder leaves skipped cells 0, and they are context to others.
        for (size_t i = 0; i < skip.size(); ++i)
            if (skip[i])
                plane.pixels[i] = 0;
        for (int32_t y = 0; y < plane.height; ++y)
            for (int32_t x = 0; x < plane.width; ++x) {
                if (!skip.empty() && skip[size_t(y) * h.gridWidth + size_t(x)])
                    continue;
                enc.Encode(stats, GenericContext(plane, h.templ, x, y, at), plane.Get(x, y));
            }
    }
    return d + enc.Finish();
}

Picture PaintHalftone(const Halftone& h, const std::vector<Picture>& patterns)
{
    // The region starts filled with the default pixel, and the patterns are then combined onto it.
    Picture region(int32_t(h.width), int32_t(h.height), uint8_t(h.defaultPixel));
    const std::vector<uint8_t> skip =
        h.skip ? SkippedCells(h, patterns[0].width, patterns[0].height) : std::vector<uint8_t>();
    for (int64_t m = 0; m < int64_t(h.gridHeight); ++m)
        for (int64_t n = 0; n < int64_t(h.gridWidth); ++n) {
            if (!skip.empty() && skip[size_t(m) * h.gridWidth + size_t(n)])
                continue;
            int64_t x, y;
            CellAt(h, m, n, x, y);
            // Gray values past the last pattern are clamped to it: with 3 patterns, gray 3 paints
            // pattern 2.
            const uint32_t g = std::min<uint32_t>(h.gray[size_t(m) * h.gridWidth + size_t(n)],
                                                  uint32_t(patterns.size() - 1));
            // Cells are painted row by row, so with overlapping cells each later pattern is
            // combined over the earlier ones.
            Compose(region, patterns[g], x, y, h.patternOp);
        }
    return region;
}

}  // namespace JBIG2TestEncoder
