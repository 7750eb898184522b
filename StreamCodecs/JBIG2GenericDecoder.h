#pragma once
#include <cstdint>
#include <memory>

#include "JBIG2ArithCoder.h"
#include "JBIG2Bitmap.h"
#include "JBIG2ContextStats.h"

// Generic region decoding with the MQ decoder (T.88 6.2.5): a bitmap of the
// size given, pixel by pixel in the contexts of one of the four templates,
// from the coder's current place. The context table is the caller's; it is
// made anew when not of the template's size. Null when the coder runs out
// (JBIG2ArithCoder::RanOut) while decoding.
class JBIG2GenericDecoder {
public:
    JBIG2GenericDecoder(JBIG2ArithCoder& coder, JBIG2ContextStats& stats) : mCoder(coder), mStats(stats) {}

    // The context bits of a template, 0 to 3.
    static int ContextBits(int templ);

    // `at` holds the AT pixels as x1, y1, x2, y2, ... Pixels set in `skip`,
    // when it is of the bitmap's size, are not decoded (they stay 0).
    // Bitmaps without pixels to skip and with the AT pixels where the
    // template has them, nearly all, take a form that builds each context
    // from the last one.
    std::unique_ptr<JBIG2Bitmap> Decode(int32_t width, int32_t height, int templ, bool tpgdon,
                                        const JBIG2Bitmap* skip, const int32_t at[8]);
    // Always the plain form, which builds each context from its rows: the
    // one the other must match (the tests compare them).
    std::unique_ptr<JBIG2Bitmap> DecodeGeneral(int32_t width, int32_t height, int templ, bool tpgdon,
                                               const JBIG2Bitmap* skip, const int32_t at[8]);

private:
    // The bitmap to decode into, the context table sized for the template.
    std::unique_ptr<JBIG2Bitmap> Begin(int32_t width, int32_t height, int templ);
    // With TPGDON: decodes whether row y differs from the last one's state
    // (`repeating` carries it from row to row) and, while rows repeat,
    // copies the row above; true when it did.
    bool RepeatRow(int templ, bool tpgdon, bool& repeating, JBIG2Bitmap& bitmap, int32_t y);
    template <int Templ>
    std::unique_ptr<JBIG2Bitmap> DecodeNominal(int32_t width, int32_t height, bool tpgdon);
    // False when the coder runs out.
    template <int Templ>
    bool DecodeNominalRow(uint8_t* row, const uint8_t* row1, const uint8_t* row2, int32_t width, int32_t bytesPerRow);

    JBIG2ArithCoder& mCoder;
    JBIG2ContextStats& mStats;
};
