// The TIFF predictor 2 decoder over arbitrary bytes, with parameters from the first three bytes: any
// request sizes and a reset part-way give what one whole read gives, it raises no errors;
// its clone is null.
#include "FilterFuzz.h"
#include "GTIFFPred2Decode.h"
#include "PredictorFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const PredictorFuzz::Params p = PredictorFuzz::Take(input);
    FilterFuzz::Check(
        input, [p](GInStream* source) { return new GTIFFPred2Decode(source, p.columns, p.colors, p.bits); }, false, false);
    return 0;
}
