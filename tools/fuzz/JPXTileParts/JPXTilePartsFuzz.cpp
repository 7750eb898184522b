// The tile-part check over arbitrary code streams: what the strict walk
// accepts the tolerant one accepts too, a mended stream keeps its length and
// passes the strict walk itself.
#include <cstdlib>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GJPXTilePartCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    const GBuffer code(data, int32_t(size));
    GBuffer strict, tolerant, again;
    uint64_t samples = 0;
    const bool strictOK = GJPXTilePartCheck::Check(code, false, strict, samples);
    const bool tolerantOK = GJPXTilePartCheck::Check(code, true, tolerant, samples);
    if (strictOK && !tolerantOK)
        std::abort();
    if (tolerantOK) {
        if (tolerant.GetLength() != code.GetLength() || !GJPXTilePartCheck::Check(tolerant, false, again, samples))
            std::abort();
    }
    return 0;
}
