#include "GInStream.h"

#include <algorithm>

#include "GBuffer.h"

int64_t GInStream::Skip(int64_t n)
{
    const int64_t cChunk = 0x100000;
    GBuffer scratch;
    int64_t passed = 0;
    while (passed < n) {
        scratch.Clear();
        const int32_t got = Read(scratch, int32_t(std::min(n - passed, cChunk)));
        if (got < 1)
            break;
        passed += got;
    }
    return passed;
}
