// The de-scrambler of stored values over arbitrary text, and the scrambler
// over arbitrary values: de-scrambling never fails with an exception, and a
// value scrambled and de-scrambled is the value (once it has been through
// UTF-8, which is what the scrambler stores).
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GStringSupport.h"

namespace {

void CheckRoundTrip(const GString& value)
{
    const GString once = GStringSupport::DeScramble(GStringSupport::Scramble(value));
    const GString twice = GStringSupport::DeScramble(GStringSupport::Scramble(once));
    if (FuzzUnits(once) != FuzzUnits(twice))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    GEncoding* encoding = FuzzTextEncoding(steer);
    const GString text(input.Rest(), int32_t(input.RestSize()), encoding ? encoding : FuzzTextEncoding(5), false);
    GString plain;
    try {
        plain = GStringSupport::DeScramble(text);
    } catch (const GException&) {
        std::abort();
    }
    if (!plain.IsEmpty() && FuzzUnits(GStringSupport::DeScramble(GStringSupport::Scramble(plain))) != FuzzUnits(plain))
        std::abort();
    CheckRoundTrip(text);
    return 0;
}
