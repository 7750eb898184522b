// The Flate decoder over arbitrary bytes: any request sizes, a reset and a
// clone part-way give the bytes of one whole read. Whether damage throws
// depends on where a Read meets it, so only the bytes must agree.
#include "FilterFuzz.h"
#include "GFlateDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FilterFuzz::Check(data, size, [](GInStream* source) { return new GFlateDecode(source); }, true);
    return 0;
}
