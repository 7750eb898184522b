// The run-length decoder over arbitrary bytes: any request sizes, a reset and
// a clone part-way give what one whole read gives.
#include "FilterFuzz.h"
#include "GRunLengthDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FilterFuzz::Check(data, size, [](GInStream* source) { return new GRunLengthDecode(source); }, false);
    return 0;
}
