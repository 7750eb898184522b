#include "GImageRowLimit.h"

#include "GSimpleException.h"

int64_t GImageRowLimit::sMaxRowBytes = GImageRowLimit::cDefaultMaxRowBytes;

int64_t GImageRowLimit::GetMaxRowBytes()
{
    return sMaxRowBytes;
}

void GImageRowLimit::SetMaxRowBytes(int64_t bytes)
{
    if (bytes < 1)
        bytes = cDefaultMaxRowBytes;
    sMaxRowBytes = bytes > cHighestMaxRowBytes ? cHighestMaxRowBytes : bytes;
}

void GImageRowLimit::ThrowInvalid()
{
    throw GSimpleException(cInvalidParameter);
}

void GImageRowLimit::CheckRowBytes(int64_t bytes)
{
    if (bytes < 0 || bytes > sMaxRowBytes)
        ThrowInvalid();
}

int32_t GImageRowLimit::RowBytes(int32_t columns, int32_t colors, int32_t bits)
{
    if (columns < 1 || colors < 1 || bits < 1)
        ThrowInvalid();
    // Each factor is below 2^31, so the product of the first two fits; the
    // third is checked against what is left before multiplying.
    const int64_t samples = int64_t(columns) * colors;
    if (samples > (sMaxRowBytes * 8) / bits + 1)
        ThrowInvalid();
    const int64_t bytes = (samples * bits - 1) / 8 + 1;
    CheckRowBytes(bytes);
    return int32_t(bytes);
}

int32_t GImageRowLimit::PixelBytes(int32_t colors, int32_t bits)
{
    return int32_t((int64_t(colors) * bits - 1) / 8 + 1);
}
