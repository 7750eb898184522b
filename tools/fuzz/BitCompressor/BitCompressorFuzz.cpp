// The bit compressor over arbitrary sample bytes, the width (1, 2, 4 or 8
// bits) and the row length (0: no rows, else 1 to 255 samples) from the first
// two bytes: any request sizes, a reset and a clone part-way give what one
// whole read gives, and the expander gives back every sample's low bits, each
// row padded with zero samples to a whole byte. A width the compressor does
// not know (the third byte) is refused with 40017.
#include <cstdlib>
#include <memory>
#include <string>

#include "FilterFuzz.h"
#include "GBitCompressor.h"
#include "GBitExpander.h"
#include "GSimpleException.h"

namespace {

const int32_t cWidths[] = {1, 2, 4, 8};

// The samples as the expander gives them back from the packed bytes.
std::string Expected(const GBuffer& samples, int32_t bits, int32_t rowLength)
{
    const unsigned char mask = static_cast<unsigned char>((1 << bits) - 1);
    const size_t perByte = size_t(8 / bits);
    const size_t n = size_t(samples.GetLength());
    const size_t row = rowLength > 0 ? size_t(rowLength) : (n > 0 ? n : 1);
    std::string out;
    for (size_t start = 0; start < n; start += row) {
        const size_t end = start + row < n ? start + row : n;
        for (size_t i = start; i < end; ++i)
            out += char(samples.GetPtr()[i] & mask);
        out.append((perByte - (end - start) % perByte) % perByte, '\0');
    }
    return out;
}

void CheckRoundTrip(const GBuffer& samples, int32_t bits, int32_t rowLength)
{
    GBitExpander expander(new GBitCompressor(new GMemoryInStream(samples), bits, rowLength), bits);
    std::string back;
    GBuffer piece;
    while (expander.Read(piece, 4096) > 0)
        FilterFuzz::Append(back, piece);
    if (back != Expected(samples, bits, rowLength))
        std::abort();
}

void CheckRefusal(int32_t bits)
{
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8)
        return;
    try {
        GBitCompressor refused(new GMemoryInStream(new GBuffer("x")), bits);
    } catch (const GSimpleException& e) {
        if (e.GetExceptionID() == 40017)
            return;
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int32_t bits = cWidths[input.TakeByte() % 4];
    const int32_t rowLength = input.TakeByte();
    CheckRefusal(int8_t(input.TakeByte()));
    FuzzInput steered(input.Rest(), input.RestSize());
    FilterFuzz::Check(
        steered, [bits, rowLength](GInStream* source) { return new GBitCompressor(source, bits, rowLength); },
        false);
    const size_t skip = input.RestSize() < 12 ? input.RestSize() : 12;
    CheckRoundTrip(GBuffer(input.Rest() + skip, int32_t(input.RestSize() - skip)), bits, rowLength);
    return 0;
}
