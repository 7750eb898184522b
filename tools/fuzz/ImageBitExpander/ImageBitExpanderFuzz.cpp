// The image bit expander over arbitrary bytes, with the image from the first
// three bytes (width 1 to 64, 1 to 33 components, 1, 2, 4, 8 or 16 bits): any
// request sizes, a reset and a clone part-way give what one whole read gives.
#include "FilterFuzz.h"
#include "GImageBitExpander.h"
#include "PredictorFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const PredictorFuzz::Params p = PredictorFuzz::Take(input);
    FilterFuzz::Check(
        input,
        [p](GInStream* source) {
            return new GImageBitExpander(source, GSizeBase<int32_t>(p.columns, 1), p.colors, p.bits);
        },
        false);
    return 0;
}
