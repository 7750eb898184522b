// The PNG predictor decoder of any tag over arbitrary bytes, with parameters from the first three bytes: any
// request sizes and a reset part-way give what one whole read gives, wrong tags (2457) included;
// its clone is null.
#include "FilterFuzz.h"
#include "GPNGOptiDecode.h"
#include "PredictorFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const PredictorFuzz::Params p = PredictorFuzz::Take(input);
    FilterFuzz::Check(
        input, [p](GInStream* source) { return new GPNGOptiDecode(source, p.columns, p.colors, p.bits); }, false, false);
    return 0;
}
