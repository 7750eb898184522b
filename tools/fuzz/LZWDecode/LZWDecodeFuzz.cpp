// The LZW decoder over arbitrary bytes, with both EarlyChange values: any
// request sizes, a reset and a clone part-way give what one whole read gives,
// errors included.
#include "FilterFuzz.h"
#include "GLZWDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    for (bool earlyChange : {true, false}) {
        FilterFuzz::Check(
            data, size, [earlyChange](GInStream* source) { return new GLZWDecode(source, earlyChange); }, false);
    }
    return 0;
}
