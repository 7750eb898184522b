// The JPEG decoder over arbitrary bytes, the colour transform taken from the
// first byte: any request sizes, a reset and a clone part-way give the bytes
// of one whole read. A fatal error loses what its Read had decoded, so a
// failing input need only agree up to where the shorter read stopped.
#include "FilterFuzz.h"
#include "GDCTDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    // Small limits keep hostile inputs quick.
    GDCTDecode::sMaxCoefficientBytes = 1 << 24;
    GDCTDecode::sMaxScans = 64;
    FuzzInput input(data, size);
    const auto transform = GDCTEnums::ColorTransform(int32_t(input.TakeByte() % 3) - 1);
    FilterFuzz::Check(
        input, [transform](GInStream* source) { return new GDCTDecode(source, transform); }, false);
    return 0;
}
