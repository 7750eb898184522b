// Generic and generic refinement regions: the segments, and the bitmap
// decoding procedures that the other region types share.
#include <algorithm>
#include <cstring>
#include <vector>

#include "JBIG2Limits.h"
#include "JBIG2Stream.h"

namespace {

const uint32_t cUnknownLength = 0xFFFFFFFFu;

// The contexts of the SLTP bit of the two refinement templates. T.88 gives
// them as 0x0010 and 0x0008 with its pixel numbering; RefinementContext
// numbers the pixels the other way round, which puts them at 0x0100 and
// 0x0040.
const uint32_t cRefinementSLTP0 = 0x0100;
const uint32_t cRefinementSLTP1 = 0x0040;

// The pixels of a generic template, as windows that slide along three rows:
// each row's window covers x + lo .. x + hi, the leftmost pixel in its
// highest bit, and sits at `shift` in the context. The AT pixels have fixed
// places in the context, filled by the window where they are at their
// nominal positions.
struct GenericTemplate {
    int bits;
    int lo2, hi2, shift2;  // row y - 2 (hi2 < lo2: none)
    int lo1, hi1, shift1;  // row y - 1
    int width0;            // row y: x - width0 .. x - 1, at shift 0
    int atCount;
    int atBit[4];
    int atNominal[8];
    uint32_t tpgdonContext;
};

const GenericTemplate cTemplates[4] = {
    {16, -2, 2, 11, -3, 3, 4, 4, 4, {4, 10, 11, 15}, {3, -1, -3, -1, 2, -2, -2, -2}, 0x9B25},
    {13, -1, 2, 9, -2, 3, 3, 3, 1, {3, 0, 0, 0}, {3, -1, 0, 0, 0, 0, 0, 0}, 0x0795},
    {10, -1, 1, 7, -2, 2, 2, 2, 1, {2, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}, 0x00E5},
    {10, 1, 0, 0, -3, 2, 4, 4, 1, {4, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}, 0x0195},
};

inline uint32_t Pixel(const uint8_t* row, int64_t x, int64_t width)
{
    if (x < 0 || x >= width)
        return 0;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// A row's window for x = -1, ready to slide to x = 0.
inline uint32_t StartWindow(const uint8_t* row, int lo, int hi, int64_t width)
{
    uint32_t w = 0;
    for (int o = lo; o <= hi; ++o)
        w = (w << 1) | Pixel(row, -1 + o, width);
    return w;
}

}  // namespace

void JBIG2Stream::ResetGenericStats(int templ, const JBIG2ContextStats* retained)
{
    const int bits = cTemplates[templ & 3].bits;
    if (retained && retained->GetBits() == bits)
        mGenericStats.CopyFrom(*retained);
    else
        mGenericStats.Reset(bits);
}

void JBIG2Stream::ResetRefinementStats(int templ, const JBIG2ContextStats* retained)
{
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
    const bool mmr = flags & 1;
    const int templ = int((flags >> 1) & 3);
    const bool tpgdon = (flags >> 3) & 1;
    int32_t at[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    if (!mmr) {
        const int n = templ == 0 ? 8 : 2;
        for (int i = 0; i < n; ++i) {
            if (!mReader.ReadS8(at[i]))
                return;
        }
    }
    if (!JBIG2Limits::BitmapFits(info.width, info.height))
        return;
    if (!mmr) {
        ResetGenericStats(templ, nullptr);
        mArith.Start(&mReader);
    }
    const int64_t mmrLength = header.length == cUnknownLength ? -1 : std::max<int64_t>(int64_t(header.length) - 18, 0);
    auto bitmap = DecodeGenericBitmap(mmr, int32_t(info.width), int32_t(info.height), templ, tpgdon, nullptr, at,
                                      mmrLength);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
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
    if (mmr)
        return DecodeMMRBitmap(width, height, mmrDataLength);
    return DecodeArithBitmap(width, height, templ, tpgdon, skip, at);
}

std::unique_ptr<JBIG2Bitmap> JBIG2Stream::DecodeArithBitmap(int32_t width, int32_t height, int templ, bool tpgdon,
                                                            const JBIG2Bitmap* skip, const int32_t at[8])
{
    const GenericTemplate& t = cTemplates[templ & 3];
    auto bitmap = std::make_unique<JBIG2Bitmap>(0, width, height);
    if (mGenericStats.GetBits() != t.bits)
        mGenericStats.Reset(t.bits);
    const std::vector<uint8_t> blank(size_t(bitmap->GetBytesPerRow()) + 1, 0);
    bool nominal = true;
    uint32_t atMask = 0;
    for (int i = 0; i < t.atCount; ++i) {
        nominal = nominal && at[2 * i] == t.atNominal[2 * i] && at[2 * i + 1] == t.atNominal[2 * i + 1];
        atMask |= uint32_t(1) << t.atBit[i];
    }
    const uint32_t mask2 = t.hi2 >= t.lo2 ? (uint32_t(1) << (t.hi2 - t.lo2 + 1)) - 1 : 0;
    const uint32_t mask1 = (uint32_t(1) << (t.hi1 - t.lo1 + 1)) - 1;
    const uint32_t mask0 = (uint32_t(1) << t.width0) - 1;
    const bool useSkip = skip && skip->GetWidth() == width && skip->GetHeight() == height;
    bool ltp = false;
    for (int32_t y = 0; y < height; ++y) {
        if (tpgdon) {
            if (mArith.DecodeBit(t.tpgdonContext, mGenericStats))
                ltp = !ltp;
            if (ltp) {
                bitmap->DuplicateRow(y);
                continue;
            }
        }
        uint8_t* row = bitmap->Row(y);
        const uint8_t* row1 = y >= 1 ? bitmap->Row(y - 1) : blank.data();
        const uint8_t* row2 = y >= 2 ? bitmap->Row(y - 2) : blank.data();
        uint32_t w2 = mask2 ? StartWindow(row2, t.lo2, t.hi2, width) : 0;
        uint32_t w1 = StartWindow(row1, t.lo1, t.hi1, width);
        uint32_t w0 = 0;
        const int32_t bytesPerRow = bitmap->GetBytesPerRow();
        // Eight pixels at a time: the rows above come in 16-bit windows of
        // this byte and the next, whose pixels past the width are 0 (the pad
        // bits of a decoded row are never set).
        for (int32_t b = 0; b < bytesPerRow; ++b) {
            if (mArith.RanOut())
                return nullptr;
            const bool last = b + 1 >= bytesPerRow;
            const uint32_t line1 = uint32_t(row1[b]) << 8 | (last ? 0u : row1[b + 1]);
            const uint32_t line2 = uint32_t(row2[b]) << 8 | (last ? 0u : row2[b + 1]);
            const int32_t end = std::min<int32_t>(8, width - b * 8);
            uint8_t out = 0;
            for (int32_t i = 0; i < end; ++i) {
                const int32_t x = b * 8 + i;
                w2 = ((w2 << 1) | ((line2 >> (15 - i - t.hi2)) & 1)) & mask2;
                w1 = ((w1 << 1) | ((line1 >> (15 - i - t.hi1)) & 1)) & mask1;
                if (useSkip && skip->GetPixel(x, y)) {
                    w0 = (w0 << 1) & mask0;
                    continue;
                }
                uint32_t context = (w2 << t.shift2) | (w1 << t.shift1) | w0;
                if (!nominal) {
                    // AT pixels may lie in this row's byte being decoded.
                    row[b] = out;
                    context &= ~atMask;
                    for (int k = 0; k < t.atCount; ++k)
                        context |= uint32_t(bitmap->GetPixel(int64_t(x) + at[2 * k], int64_t(y) + at[2 * k + 1]))
                                   << t.atBit[k];
                }
                const int bit = mArith.DecodeBit(context, mGenericStats);
                w0 = ((w0 << 1) | uint32_t(bit)) & mask0;
                out = uint8_t(out | (bit << (7 - i)));
            }
            row[b] = out;
        }
    }
    return mArith.RanOut() ? nullptr : std::move(bitmap);
}

namespace {

// Paints a row's black runs from its changing elements (starting white).
void PaintRow(uint8_t* row, const std::vector<int32_t>& changes, int32_t width)
{
    for (size_t i = 0; i < changes.size(); i += 2) {
        const int32_t from = changes[i];
        const int32_t to = i + 1 < changes.size() ? changes[i + 1] : width;
        for (int32_t x = from; x < to; ++x) {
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
    mMMR.Reset(reader ? reader : &mReader);
    // The reference line's changing elements (even ones start black), ended
    // by the width three times so that b1 and b2 always exist.
    std::vector<int32_t> reference{width, width, width};
    std::vector<int32_t> coding;
    bool ended = false;
    for (int32_t y = 0; y < height && !ended; ++y) {
        coding.clear();
        int64_t a0 = -1;
        int color = 0;
        size_t k = 0;
        while (a0 < width) {
            // k: the first element right of a0; b1 is it or the next one,
            // whichever has the colour opposite to a0's.
            while (reference[k] <= a0)
                ++k;
            const size_t kb = (k & 1) != size_t(color) ? k + 1 : k;
            const int64_t b1 = reference[kb];
            const int64_t b2 = reference[kb + 1];
            int64_t next;
            const JBIG2MMRReader::Mode mode = mMMR.GetMode();
            if (mode == JBIG2MMRReader::cPass) {
                next = b2;
            } else if (mode == JBIG2MMRReader::cHorizontal) {
                const int64_t start = std::max<int64_t>(a0, 0);
                const int64_t a1 = std::min<int64_t>(start + mMMR.GetRun(color), width);
                const int64_t a2 = std::min<int64_t>(a1 + mMMR.GetRun(!color), width);
                if (a2 <= a0) {
                    ended = true;
                    break;
                }
                coding.push_back(int32_t(a1));
                coding.push_back(int32_t(a2));
                next = a2;
            } else {
                static const int cOffsets[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
                const int64_t a1 = std::min<int64_t>(b1 + cOffsets[mode], width);
                if (a1 <= a0) {
                    ended = true;
                    break;
                }
                coding.push_back(int32_t(a1));
                color = !color;
                next = a1;
            }
            if (mMMR.RanOut() || next <= a0) {
                ended = true;
                break;
            }
            a0 = next;
        }
        if (ended)
            break;
        PaintRow(bitmap->Row(y), coding, width);
        reference.swap(coding);
        reference.insert(reference.end(), {width, width, width});
    }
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
        return uint32_t(region.GetPixel(x - 1, y)) | uint32_t(region.GetPixel(x + 1, y - 1)) << 1 |
               uint32_t(region.GetPixel(x, y - 1)) << 2 | uint32_t(region.GetPixel(x + at[0], y + at[1])) << 3 |
               uint32_t(reference.GetPixel(rx + 1, ry + 1)) << 4 | uint32_t(reference.GetPixel(rx, ry + 1)) << 5 |
               uint32_t(reference.GetPixel(rx - 1, ry + 1)) << 6 | uint32_t(reference.GetPixel(rx + 1, ry)) << 7 |
               uint32_t(reference.GetPixel(rx, ry)) << 8 | uint32_t(reference.GetPixel(rx - 1, ry)) << 9 |
               uint32_t(reference.GetPixel(rx + 1, ry - 1)) << 10 | uint32_t(reference.GetPixel(rx, ry - 1)) << 11 |
               uint32_t(reference.GetPixel(rx + at[2], ry + at[3])) << 12;
    }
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
    if (mRefinementStats.GetBits() != bits)
        mRefinementStats.Reset(bits);
    const uint32_t sltpContext = templ ? cRefinementSLTP1 : cRefinementSLTP0;
    bool ltp = false;
    for (int32_t y = 0; y < height; ++y) {
        if (mArith.RanOut())
            return nullptr;
        if (tpgron && mArith.DecodeBit(sltpContext, mRefinementStats))
            ltp = !ltp;
        uint8_t* row = bitmap->Row(y);
        const int64_t ry = int64_t(y) - dy;
        for (int32_t x = 0; x < width; ++x) {
            if ((x & 7) == 0 && mArith.RanOut())
                return nullptr;
            const int64_t rx = int64_t(x) - dx;
            int bit = -1;
            if (ltp)
                bit = UniformNeighbourhood(reference, rx, ry);
            if (bit < 0)
                bit = mArith.DecodeBit(RefinementContext(templ, *bitmap, reference, x, y, rx, ry, at),
                                       mRefinementStats);
            if (bit)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return mArith.RanOut() ? nullptr : std::move(bitmap);
}

void JBIG2Stream::ReadRefinementRegion(const SegmentHeader& header, JBIG2SegmentList& list)
{
    RegionInfo info;
    uint32_t flags;
    if (!ReadRegionInfo(info) || !mReader.ReadU8(flags))
        return;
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
    const bool immediate = header.type != 40;
    if ((header.referred.empty() || immediate) && !GrowPage(int64_t(info.y) + int64_t(info.height)))
        return;
    if (header.referred.size() > 1)
        return;
    JBIG2Segment* referred = nullptr;
    std::unique_ptr<JBIG2Bitmap> pageRectangle;
    const JBIG2Bitmap* reference;
    if (header.referred.size() == 1) {
        referred = FindSegment(header.referred[0]);
        if (!referred || referred->GetType() != 0)
            return;
        reference = static_cast<const JBIG2Bitmap*>(referred);
    } else {
        if (mPageBitmap)
            pageRectangle = mPageBitmap->Extract(int64_t(info.x), int64_t(info.y), int32_t(info.width), int32_t(info.height));
        else
            pageRectangle = std::make_unique<JBIG2Bitmap>(0, int32_t(info.width), int32_t(info.height));
        reference = pageRectangle.get();
    }
    ResetRefinementStats(templ, nullptr);
    mArith.Start(&mReader);
    auto bitmap = DecodeRefinementBitmap(int32_t(info.width), int32_t(info.height), templ, tpgron, *reference, 0, 0, at);
    if (!bitmap)
        return;
    bitmap->SetNumber(header.number);
    PutRegion(std::move(bitmap), info, immediate, list);
    if (referred)
        DiscardSegment(referred);
}
