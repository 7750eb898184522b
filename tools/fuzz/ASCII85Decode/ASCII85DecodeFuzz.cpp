// The ASCII85 decoder over arbitrary text: any request sizes, a reset and a
// clone part-way give what one whole read gives, errors included.
#include "FilterFuzz.h"
#include "GASCII85Decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FilterFuzz::Check(data, size, [](GInStream* source) { return new GASCII85Decode(source); }, false);
    return 0;
}
