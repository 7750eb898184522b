// Generic and generic refinement regions: the segments, and the bitmap
// decoding procedures that the other region types share.
#include <algorithm>
#include <cstring>
#include <vector>

#include "JBIG2GenericDecoder.h"
#include "JBIG2Limits.h"
#include "JBIG2Stream.h"

namespace {

// A segment whose length field holds this value has no stated data length, so the MMR decoder has
// no byte count to drop to and skips the end-of-block bits instead.
const uint32_t cUnknownLength = 0xFFFFFFFFu;

// The contexts of the SLTP bit of the two refinement templates. T.88 gives
// them as 0x0010 and 0x0008 with its pixel numbering; RefinementContext
// numbers the pixels the other way round, which puts them at 0x0100 and
// 0x0040.
const uint32_t cRefinementSLTP0 = 0x0100;
const uint32_t cRefinementSLTP1 = 0x0040;

}  // namespace

// Adopts the retained statistics only when their context size matches the template's. With nullptr
// or a size mismatch, the decoder starts from fresh statistics of the template's size.
void JBIG2Stream::ResetGenericStats(int templ, const JBIG2ContextStats* retained)
{
    const int bits = JBIG2GenericDecoder::ContextBits(templ);
    if (retained && retained->GetBits() == bits)
        mGenericStats.CopyFrom(*retained);
    else
        mGenericStats.Reset(bits);
}

void JBIG2Stream::ResetRefinementStats(int templ, const JBIG2ContextStats* retained)
{
    // Template 0's context has 13 pixels (bits 0 to 12 in RefinementContext) and template 1's has
    // 10 (bits 0 to 9).
    const int bits = templ ? 10 : 13;
    if (retained && retained->GetBits() == bits)
        mRefinementStats.CopyFrom(*retained);
    else
        mRefinementStats.Reset(bits);
}

void JBIG2Stream::ReadGenericRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags;
    if (!ReadRegionInfo(info) || !mReader.ReadU8(flags))
        return;
    // Flag bits: bit 0 selects MMR, bits 1 and 2 the template, bit 3 TPGDON.
    const bool mmr = flags & 1;
    const int templ = int((flags >> 1) & 3);
    const bool tpgdon = (flags >> 3) & 1;
    int32_t at[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (!mmr) {
        // Template 0 carries four AT pixels (eight signed bytes) and the other templates carry one
        // (two bytes). MMR data carries none.
        const int n = templ == 0 ? 8 : 2;
        for (int i = 0; i < n; ++i) {
            if (!mReader.ReadS8(at[i]))
                return;
        }
    }
    // The size check comes before the statistics reset and the decoder start, so a refused region
    // reads nothing past its AT bytes.
    if (!JBIG2Limits::BitmapFits(info.width, info.height))
        return;
    if (!mmr) {
        ResetGenericStats(templ, nullptr);
        // The arithmetic decoder starts at the reader's current position, which is just after the
        // AT bytes.
        mArith.Start(&mReader);
    }
    // The 18 bytes are the 17-byte region information field plus the flag byte, which leaves the
    // MMR data. For example, a length of 100 gives 82 bytes, and a length under 18 clamps to 0.
    const int64_t mmrLength = header.length == cUnknownLength ? -1 : std::max<int64_t>(int64_t(header.length) - 18, 0);
    auto bitmap = DecodeGenericBitmap(mmr, int32_t(info.width), int32_t(info.height), templ, tpgdon, nullptr, at,
                                      mmrLength);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
    // Type 36 segments are put as intermediate regions and every other type as immediate.
    PutRegion(std::move(bitmap), info, header.type != 36, list);
}

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeGenericBitmap(bool mmr, int32_t width, int32_t height, int templ,
                                                              bool tpgdon, const JBIG2Bitmap* skip,
                                                              const int32_t at[8], int64_t mmrDataLength)
{
    // Nothing to decode without pixels: a bitmap of width 0 and a forged
    // height of 2^31 - 1 would otherwise cost a loop for each of its rows.
    if (width == 0 || height == 0)
        return std::make_unique<JBIG2Bitmap>(0, width, height);
    // The MMR path uses mmrDataLength and ignores templ, tpgdon, skip and at. The arithmetic path
    // is the reverse.
    if (mmr)
        return DecodeMMRBitmap(width, height, mmrDataLength);
    return DecodeArithBitmap(width, height, templ, tpgdon, skip, at);
}

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeArithBitmap(int32_t width, int32_t height, int templ, bool tpgdon,
                                                            const JBIG2Bitmap* skip, const int32_t at[8])
{
    // The decoder is built on each call over the shared mArith and mGenericStats. The caller must
    // therefore reset the statistics and start mArith first, as ReadGenericRegion does.
    return JBIG2GenericDecoder(mArith, mGenericStats).Decode(width, height, templ, tpgdon, skip, at);
}

namespace {

// Paints a row's black runs from its changing elements (starting white).
void PaintRow(uint8_t* row, const std::vector<int32_t>& changes, int32_t width)
{
    // Elements pair up: an even element starts a black run and the next odd one ends it. A start
    // with no end runs to the width. For example, {3, 10} sets pixels 3 to 9.
    for (size_t i = 0; i < changes.size(); i += 2) {
        const int32_t from = changes[i];
        const int32_t to = i + 1 < changes.size() ? changes[i + 1] : width;
        for (int32_t x = from; x < to; ++x) {
            // Whole aligned bytes are set at once, and x += 7 plus the loop's ++x moves 8 pixels.
            // For example, a run from 8 to 20 writes byte 1 as 0xFF and then sets pixels 16 to 19
            // one by one.
            if ((x & 7) == 0 && to - x >= 8) {
                row[x >> 3] = 0xFF;
                x += 7;
            } else {
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
    }
}

}  // namespace

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeMMRBitmap(int32_t width, int32_t height, int64_t mmrDataLength,
                                                          JBIG2SegmentReader* reader)
{
    auto bitmap = std::make_unique<JBIG2Bitmap>(0, width, height);
    // Without an explicit reader, the segment's own reader mReader supplies the bits.
    mMMR.Reset(reader ? reader : &mReader);
    // The reference line's changing elements (even ones start black), ended
    // by the width three times so that b1 and b2 always exist.
    std::vector<int32_t> reference{width, width, width};
    std::vector<int32_t> coding;
    bool ended = false;
    for (int32_t y = 0; y < height && !ended; ++y) {
        coding.clear();
        // a0 starts at -1, the imaginary pixel before the row, with colour 0 (white).
        int64_t a0 = -1;
        int color = 0;
        size_t k = 0;
        while (a0 < width) {
            // k: the first element right of a0; b1 is it or the next one,
            // whichever has the colour opposite to a0's.
            while (reference[k] <= a0)
                ++k;
            // An even element is a change to black. For example, take reference {2, 5, w, w, w},
            // with a0 = -1 and a white colour. Then k = 0 is even, so b1 = 2 and b2 = 5.
            const size_t kb = (k & 1) != size_t(color) ? k + 1 : k;
            const int64_t b1 = reference[kb];
            const int64_t b2 = reference[kb + 1];
            int64_t next;
            const JBIG2MMRReader::Mode mode = mMMR.GetMode();
            // Pass mode moves a0 to b2, records no change and keeps the colour.
            if (mode == JBIG2MMRReader::cPass) {
                next = b2;
            } else if (mode == JBIG2MMRReader::cHorizontal) {
                // The max turns an a0 of -1 into 0. The two runs have a0's colour and then the
                // opposite one. Because both changes are recorded, the colour is unchanged
                // afterwards.
                const int64_t start = std::max<int64_t>(a0, 0);
                const int64_t a1 = std::min<int64_t>(start + mMMR.GetRun(color), width);
                const int64_t a2 = std::min<int64_t>(a1 + mMMR.GetRun(!color), width);
                // A run pair that makes no progress ends decoding of the whole bitmap. The rows
                // from this one on stay as the bitmap was created.
                if (a2 <= a0) {
                    ended = true;
                    break;
                }
                coding.push_back(int32_t(a1));
                coding.push_back(int32_t(a2));
                next = a2;
            } else {
                static const int cOffsets[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
                // The vertical modes place a1 at b1 plus the mode's offset, capped at the width,
                // and flip the colour. For example, b1 = 10 with offset -2 gives a1 = 8.
                const int64_t a1 = std::min<int64_t>(b1 + cOffsets[mode], width);
                if (a1 <= a0) {
                    ended = true;
                    break;
                }
                coding.push_back(int32_t(a1));
                color = !color;
                next = a1;
            }
            // Running out of data, or a step that fails to move a0 forward, stops decoding. This
            // also bounds the loop on corrupt input.
            if (mMMR.RanOut() || next <= a0) {
                ended = true;
                break;
            }
            a0 = next;
        }
        if (ended)
            break;
        PaintRow(bitmap->Row(y), coding, width);
        // The decoded row becomes the next reference. The three width sentinels are appended again
        // so that the lookups of k, b1 and b2 stay in range.
        reference.swap(coding);
        reference.insert(reference.end(), {width, width, width});
    }
    // With a known length, the decoder consumes bytes up to the segment's data end. Otherwise it
    // skips 24 bits, the end-of-block code.
    if (mmrDataLength >= 0) {
        mMMR.DropUntilTaken(mmrDataLength);
    } else {
        mMMR.SkipBits(12);
        mMMR.SkipBits(12);
    }
    return bitmap;
}

namespace {

// The context of one refinement pixel from the region's pixels decoded so far
// and the reference around (rx, ry).
inline uint32_t RefinementContext(int templ, const JBIG2Bitmap& region, const JBIG2Bitmap& reference, int64_t x,
                                  int64_t y, int64_t rx, int64_t ry, const int32_t at[4])
{
    if (templ == 0) {
        // Template 0 uses four region pixels, the fourth at AT offset (at[0], at[1]). It uses the
        // reference's 3×3 block around (rx, ry), except the upper-left pixel, which is replaced by
        // the AT pixel (at[2], at[3]) at bit 12.
        return uint32_t(region.GetPixel(x - 1, y)) | uint32_t(region.GetPixel(x + 1, y - 1)) << 1 |
               uint32_t(region.GetPixel(x, y - 1)) << 2 | uint32_t(region.GetPixel(x + at[0], y + at[1])) << 3 |
               uint32_t(reference.GetPixel(rx + 1, ry + 1)) << 4 | uint32_t(reference.GetPixel(rx, ry + 1)) << 5 |
               uint32_t(reference.GetPixel(rx - 1, ry + 1)) << 6 | uint32_t(reference.GetPixel(rx + 1, ry)) << 7 |
               uint32_t(reference.GetPixel(rx, ry)) << 8 | uint32_t(reference.GetPixel(rx - 1, ry)) << 9 |
               uint32_t(reference.GetPixel(rx + 1, ry - 1)) << 10 | uint32_t(reference.GetPixel(rx, ry - 1)) << 11 |
               uint32_t(reference.GetPixel(rx + at[2], ry + at[3])) << 12;
    }
    // Template 1 uses the left, upper-right, above and upper-left region pixels. It uses six
    // reference pixels: the centre, its four neighbours except the left-upper diagonal, and the
    // lower-right pixel.
    return uint32_t(region.GetPixel(x - 1, y)) | uint32_t(region.GetPixel(x + 1, y - 1)) << 1 |
           uint32_t(region.GetPixel(x, y - 1)) << 2 | uint32_t(region.GetPixel(x - 1, y - 1)) << 3 |
           uint32_t(reference.GetPixel(rx + 1, ry + 1)) << 4 | uint32_t(reference.GetPixel(rx, ry + 1)) << 5 |
           uint32_t(reference.GetPixel(rx + 1, ry)) << 6 | uint32_t(reference.GetPixel(rx, ry)) << 7 |
           uint32_t(reference.GetPixel(rx - 1, ry)) << 8 | uint32_t(reference.GetPixel(rx, ry - 1)) << 9;
}

// The value all nine reference pixels around (rx, ry) share, or -1.
inline int UniformNeighbourhood(const JBIG2Bitmap& reference, int64_t rx, int64_t ry)
{
    const int v = reference.GetPixel(rx, ry);
    for (int64_t j = -1; j <= 1; ++j) {
        for (int64_t i = -1; i <= 1; ++i) {
            // The loop returns at the first pixel that differs from the centre.
            if (reference.GetPixel(rx + i, ry + j) != v)
                return -1;
        }
    }
    return v;
}

}  // namespace

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeRefinementBitmap(int32_t width, int32_t height, int templ,
                                                                 bool tpgron, const JBIG2Bitmap& reference,
                                                                 int32_t dx, int32_t dy, const int32_t at[4])
{
    auto bitmap = std::make_unique<JBIG2Bitmap>(0, width, height);
    // Without pixels only TPGRON's bits would be decoded, one per row of up
    // to 2^31 - 1, and only refinement segments, where nothing follows, use
    // TPGRON: the empty bitmap is the whole result.
    if (width == 0 || height == 0)
        return bitmap;
    const int bits = templ ? 10 : 13;
    // The statistics are reset only when their context size differs from this template's.
    // Otherwise the decoder continues with whatever statistics the caller left.
    if (mRefinementStats.GetBits() != bits)
        mRefinementStats.Reset(bits);
    const uint32_t sltpContext = templ ? cRefinementSLTP1 : cRefinementSLTP0;
    bool ltp = false;
    for (int32_t y = 0; y < height; ++y) {
        // Running out of data discards the whole bitmap rather than returning a partial one.
        if (mArith.RanOut())
            return nullptr;
        // LTP flips each time the SLTP bit decodes as 1, and it carries over to later rows until
        // the next flip.
        if (tpgron && mArith.DecodeBit(sltpContext, mRefinementStats))
            ltp = !ltp;
        uint8_t* row = bitmap->Row(y);
        const int64_t ry = int64_t(y) - dy;
        for (int32_t x = 0; x < width; ++x) {
            if ((x & 7) == 0 && mArith.RanOut())
                return nullptr;
            // Pixel (x, y) lines up with reference pixel (x - dx, y - dy). For example, dx = 2
            // maps x = 5 to rx = 3.
            const int64_t rx = int64_t(x) - dx;
            int bit = -1;
            // While LTP is set, a pixel whose reference neighbourhood is uniform copies that value
            // without decoding. Only mixed neighbourhoods consume bits.
            if (ltp)
                bit = UniformNeighbourhood(reference, rx, ry);
            if (bit < 0)
                bit = mArith.DecodeBit(RefinementContext(templ, *bitmap, reference, x, y, rx, ry, at),
                                       mRefinementStats);
            if (bit)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    // A stream that ran out during the last row still yields no bitmap.
    return mArith.RanOut() ? nullptr : std::move(bitmap);
}

void JBIG2Stream::ReadRefinementRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags;
    if (!ReadRegionInfo(info) || !mReader.ReadU8(flags))
        return;
    // Flag bit 0 is the template and bit 1 is TPGRON. Only template 0 carries the four AT bytes.
    const int templ = int(flags & 1);
    const bool tpgron = (flags >> 1) & 1;
    int32_t at[4] = {0, 0, 0, 0};
    if (templ == 0) {
        for (int i = 0; i < 4; ++i) {
            if (!mReader.ReadS8(at[i]))
                return;
        }
    }
    if (!JBIG2Limits::BitmapFits(info.width, info.height))
        return;
    // Type 40 is the intermediate refinement region.
    const bool immediate = header.type != 40;
    // Immediate regions, and any region refining the page itself, grow the page to cover the
    // region's bottom edge. The 64-bit sum keeps y + height from overflowing.
    if ((header.referred.empty() || immediate) && !GrowPage(int64_t(info.y) + int64_t(info.height)))
        return;
    if (header.referred.size() > 1)
        return;
    JBIG2Segment* referred = nullptr;
    std::unique_ptr<JBIG2Bitmap> pageRectangle;
    const JBIG2Bitmap* reference;
    if (header.referred.size() == 1) {
        referred = FindSegment(header.referred[0]);
        // Only a referred segment of type 0 is accepted, and it is then treated as a bitmap.
        if (!referred || referred->GetType() != 0)
            return;
        reference = static_cast<const JBIG2Bitmap*>(referred);
    } else {
        // Without a referred segment, the reference is the region's rectangle of the page, or a
        // fresh bitmap of its size when there is no page bitmap yet.
        if (mPageBitmap)
            pageRectangle = mPageBitmap->Extract(int64_t(info.x), int64_t(info.y), int32_t(info.width), int32_t(info.height));
        else
            pageRectangle = std::make_unique<JBIG2Bitmap>(0, int32_t(info.width), int32_t(info.height));
        reference = pageRectangle.get();
    }
    ResetRefinementStats(templ, nullptr);
    mArith.Start(&mReader);
    // The reference is aligned with the region, so no offset is applied.
    auto bitmap = DecodeRefinementBitmap(int32_t(info.width), int32_t(info.height), templ, tpgron, *reference, 0, 0, at);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
    PutRegion(std::move(bitmap), info, immediate, list);
    // The referred segment is discarded only after the refined region has been put. Every earlier
    // return leaves it in place.
    if (referred)
        DiscardSegment(referred);
}
