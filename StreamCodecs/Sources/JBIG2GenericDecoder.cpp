#include "JBIG2GenericDecoder.h"

#include <utility>
#include <vector>

namespace {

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

constexpr GenericTemplate cTemplates[4] = {
    {16, -2, 2, 11, -3, 3, 4, 4, 4, {4, 10, 11, 15}, {3, -1, -3, -1, 2, -2, -2, -2}, 0x9B25},
    {13, -1, 2, 9, -2, 3, 3, 3, 1, {3, 0, 0, 0}, {3, -1, 0, 0, 0, 0, 0, 0}, 0x0795},
    {10, -1, 1, 7, -2, 2, 2, 2, 1, {2, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}, 0x00E5},
    {10, 1, 0, 0, -3, 2, 4, 4, 1, {4, 0, 0, 0}, {2, -1, 0, 0, 0, 0, 0, 0}, 0x0195},
};

inline uint32_t Pixel(const uint8_t* row, int64_t x, int64_t width)
{
    if (!row || x < 0 || x >= width)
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

// The context bits that stay in their window when the context moves on by a
// pixel: each window's lowest bit takes the new pixel, its highest leaves.
constexpr uint32_t KeptBits(const GenericTemplate& t)
{
    const uint32_t window1 = ((uint32_t(1) << (t.hi1 - t.lo1 + 1)) - 1) << t.shift1;
    const uint32_t window0 = (uint32_t(1) << t.width0) - 1;
    uint32_t kept = (window1 & ~(uint32_t(1) << t.shift1)) | (window0 & ~uint32_t(1));
    if (t.hi2 >= t.lo2)
        kept |= (((uint32_t(1) << (t.hi2 - t.lo2 + 1)) - 1) << t.shift2) & ~(uint32_t(1) << t.shift2);
    return kept;
}

// Pixel I of a byte: decodes it in `context` into `out`, then moves the
// context on to pixel I + 1, whose new pixels above come from the 16-bit
// lines (this byte and the next of the rows above).
template <int Templ, int I>
inline void NominalPixel(JBIG2ArithCoder& coder, JBIG2ArithCoder::Registers& r, uint8_t* stats, uint32_t line2,
                         uint32_t line1, uint32_t& context, uint32_t& out)
{
    constexpr GenericTemplate t = cTemplates[Templ];
    const uint32_t bit = uint32_t(coder.DecodeBit(r, context, stats));
    out |= bit << (7 - I);
    uint32_t next = ((context << 1) & KeptBits(t)) | bit | (((line1 >> (14 - I - t.hi1)) & 1) << t.shift1);
    if (t.hi2 >= t.lo2)
        next |= ((line2 >> (14 - I - t.hi2)) & 1) << t.shift2;
    context = next;
}

// The first `end` pixels of a byte, each step with constant shifts.
template <int Templ, int... I>
inline uint8_t NominalByte(JBIG2ArithCoder& coder, JBIG2ArithCoder::Registers& r, uint8_t* stats, uint32_t line2,
                           uint32_t line1, uint32_t& context, int end, std::integer_sequence<int, I...>)
{
    uint32_t out = 0;
    ((I < end ? NominalPixel<Templ, I>(coder, r, stats, line2, line1, context, out) : void()), ...);
    return uint8_t(out);
}

// A row's byte b and the next, 0 past the row or without the row.
inline uint32_t Line(const uint8_t* row, int32_t b, int32_t bytesPerRow)
{
    if (!row)
        return 0;
    return uint32_t(row[b]) << 8 | (b + 1 < bytesPerRow ? row[b + 1] : 0u);
}

// A row's window at x = 0, which covers the row's pixels up to `Hi`: past
// the width they are pad bits, 0 in a decoded row.
template <int Hi>
inline uint32_t FirstWindow(const uint8_t* row, int32_t bytesPerRow)
{
    static_assert(Hi >= 0 && Hi < 8, "a window reaches at most into the next byte");
    return (Line(row, 0, bytesPerRow) >> (15 - Hi)) & ((uint32_t(1) << (Hi + 1)) - 1);
}

}  // namespace

int JBIG2GenericDecoder::ContextBits(int templ)
{
    return cTemplates[templ & 3].bits;
}

std::unique_ptr<JBIG2Bitmap> JBIG2GenericDecoder::Decode(int32_t width, int32_t height, int templ, bool tpgdon,
                                                         const JBIG2Bitmap* skip, const int32_t at[8])
{
    const GenericTemplate& t = cTemplates[templ & 3];
    bool nominal = !(skip && skip->GetWidth() == width && skip->GetHeight() == height);
    for (int i = 0; i < 2 * t.atCount; ++i)
        nominal = nominal && at[i] == t.atNominal[i];
    if (!nominal)
        return DecodeGeneral(width, height, templ, tpgdon, skip, at);
    switch (templ & 3) {
    case 0:
        return DecodeNominal<0>(width, height, tpgdon);
    case 1:
        return DecodeNominal<1>(width, height, tpgdon);
    case 2:
        return DecodeNominal<2>(width, height, tpgdon);
    default:
        return DecodeNominal<3>(width, height, tpgdon);
    }
}

std::unique_ptr<JBIG2Bitmap> JBIG2GenericDecoder::Begin(int32_t width, int32_t height, int templ)
{
    const int bits = ContextBits(templ);
    if (mStats.GetBits() != bits)
        mStats.Reset(bits);
    return std::make_unique<JBIG2Bitmap>(0, width, height);
}

bool JBIG2GenericDecoder::RepeatRow(int templ, bool tpgdon, bool& repeating, JBIG2Bitmap& bitmap, int32_t y)
{
    if (!tpgdon)
        return false;
    if (mCoder.DecodeBit(cTemplates[templ & 3].tpgdonContext, mStats))
        repeating = !repeating;
    if (repeating)
        bitmap.DuplicateRow(y);
    return repeating;
}

template <int Templ>
std::unique_ptr<JBIG2Bitmap> JBIG2GenericDecoder::DecodeNominal(int32_t width, int32_t height, bool tpgdon)
{
    constexpr GenericTemplate t = cTemplates[Templ];
    auto bitmap = Begin(width, height, Templ);
    const int32_t bytesPerRow = bitmap->GetBytesPerRow();
    bool repeating = false;
    for (int32_t y = 0; y < height; ++y) {
        if (RepeatRow(Templ, tpgdon, repeating, *bitmap, y))
            continue;
        const uint8_t* row1 = y >= 1 ? bitmap->Row(y - 1) : nullptr;
        const uint8_t* row2 = y >= 2 && t.hi2 >= t.lo2 ? bitmap->Row(y - 2) : nullptr;
        if (!DecodeNominalRow<Templ>(bitmap->Row(y), row1, row2, width, bytesPerRow))
            return nullptr;
    }
    return mCoder.RanOut() ? nullptr : std::move(bitmap);
}

template <int Templ>
bool JBIG2GenericDecoder::DecodeNominalRow(uint8_t* row, const uint8_t* row1, const uint8_t* row2, int32_t width,
                                           int32_t bytesPerRow)
{
    constexpr GenericTemplate t = cTemplates[Templ];
    if (bytesPerRow == 0)
        return true;
    // The context of pixel 0: each window at x = 0 holds the row's pixels 0
    // to hi in its lowest bits; those left of the row are 0.
    const uint32_t w2 = t.hi2 >= t.lo2 ? FirstWindow<t.hi2>(row2, bytesPerRow) : 0;
    const uint32_t w1 = FirstWindow<t.hi1>(row1, bytesPerRow);
    uint32_t context = (w2 << t.shift2) | (w1 << t.shift1);
    uint8_t* stats = mStats.GetData();
    JBIG2ArithCoder::Registers r = mCoder.TakeRegisters();
    bool ranOut = false;
    for (int32_t b = 0; b < bytesPerRow && !(ranOut = mCoder.RanOut()); ++b) {
        // Pixels past the width in the rows above are 0: the pad bits of a
        // decoded row are never set.
        row[b] = NominalByte<Templ>(mCoder, r, stats, Line(row2, b, bytesPerRow), Line(row1, b, bytesPerRow),
                                    context, std::min<int32_t>(8, width - b * 8), std::make_integer_sequence<int, 8>());
    }
    mCoder.PutRegisters(r);
    return !ranOut;
}

std::unique_ptr<JBIG2Bitmap> JBIG2GenericDecoder::DecodeGeneral(int32_t width, int32_t height, int templ, bool tpgdon,
                                                                const JBIG2Bitmap* skip, const int32_t at[8])
{
    const GenericTemplate& t = cTemplates[templ & 3];
    auto bitmap = Begin(width, height, templ);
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
    bool repeating = false;
    for (int32_t y = 0; y < height; ++y) {
        if (RepeatRow(templ, tpgdon, repeating, *bitmap, y))
            continue;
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
            if (mCoder.RanOut())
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
                const int bit = mCoder.DecodeBit(context, mStats);
                w0 = ((w0 << 1) | uint32_t(bit)) & mask0;
                out = uint8_t(out | (bit << (7 - i)));
            }
            row[b] = out;
        }
    }
    return mCoder.RanOut() ? nullptr : std::move(bitmap);
}
