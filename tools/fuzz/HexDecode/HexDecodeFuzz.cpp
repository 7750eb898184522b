// The hex decoder over arbitrary bytes, read in request sizes taken from the
// input: the bytes delivered never depend on how they were asked for.
#include <cstdlib>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GHexDecode.h"
#include "GMemoryInStream.h"

namespace {

// All of the decoded data read in requests of `step` bytes; false when the
// decoder refused the input.
bool ReadAll(const GBuffer& text, int32_t step, GBuffer& result)
{
    try {
        GMemoryInStream source(text);
        GHexDecode decoder(source);
        GBuffer piece;
        while (decoder.Read(piece, step) > 0)
            result.AppendByteArray(piece.GetPtr(), piece.GetLength());
        return true;
    } catch (const GException&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int32_t step = input.TakeInRange(1, 300);
    const GBuffer text(input.Rest(), int32_t(input.RestSize()));
    GBuffer whole, stepped;
    const bool wholeOk = ReadAll(text, 1 << 20, whole);
    const bool steppedOk = ReadAll(text, step, stepped);
    if (wholeOk != steppedOk)
        std::abort();
    if (wholeOk && !(whole == stepped))
        std::abort();
    return 0;
}
