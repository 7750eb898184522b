#pragma once
#include <cstdint>

// The parameter checks shared by the row filters (the PNG and TIFF predictors
// and the bit-depth converters): image parameters come from documents, so a
// row is sized in 64 bits and refused beyond a limit before anything is
// allocated. A refusal is GSimpleException 40017 ("Invalid value passed a
// parameter"). The limit is one process-wide setting, 256 MiB by default;
// like the filters themselves it is not guarded for use by several threads.
class GImageRowLimit {
public:
    enum : int32_t { cInvalidParameter = 40017 };
    static const int64_t cDefaultMaxRowBytes = int64_t(256) << 20;
    // A row never exceeds this, whatever the setting: a row and a request of
    // the same size still fit one buffer.
    static const int64_t cHighestMaxRowBytes = int64_t(1) << 30;

    static int64_t GetMaxRowBytes();
    // Values below 1 restore the default; values above the highest are cut.
    static void SetMaxRowBytes(int64_t bytes);

    // The bytes of a row of columns x colors samples of bits each:
    // (columns x colors x bits - 1) / 8 + 1. Throws 40017 when a parameter is
    // below 1 or the row exceeds the limit.
    static int32_t RowBytes(int32_t columns, int32_t colors, int32_t bits);
    // The bytes of one pixel, at least 1: (colors x bits - 1) / 8 + 1, for
    // parameters RowBytes accepted.
    static int32_t PixelBytes(int32_t colors, int32_t bits);
    // Throws 40017 unless 0 <= bytes <= the limit.
    static void CheckRowBytes(int64_t bytes);
    [[noreturn]] static void ThrowInvalid();

private:
    static int64_t sMaxRowBytes;
};
