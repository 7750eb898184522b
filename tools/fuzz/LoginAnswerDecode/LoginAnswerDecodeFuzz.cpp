// The login answer decoder over arbitrary payloads: it never throws, and what
// it read encodes and decodes again. The text form writes every line end
// inside a value as \n, which reads back as CR LF, so the first round trip may
// change a value; from then on each round trip gives the same pairs in the
// same order and the same payload (tables are written in order).
#include <cstdlib>

#include "../LoginPayloadFuzz.h"

namespace {

// Encodes what `from` holds and decodes it into `to`; both must succeed.
GBuffer RoundTrip(const GHTTPUtil& from, GHTTPUtil& to)
{
    GBuffer encoded;
    if (!from.GetEncodedAnswer(encoded) || !to.SetEncodedAnswer(encoded))
        std::abort();
    return encoded;
}

bool SamePairs(const GHTTPUtil& a, const GHTTPUtil& b)
{
    GTable<GString> keysA, valuesA, keysB, valuesB;
    a.GetAnswer(keysA, valuesA);
    b.GetAnswer(keysB, valuesB);
    if (keysA.GetCount() != keysB.GetCount())
        return false;
    for (int32_t i = 0; i < keysA.GetCount(); ++i)
        if (!(keysA[i] == keysB[i]) || !(valuesA[i] == valuesB[i]))
            return false;
    bool validA = false, validB = false;
    GBuffer actionA, actionB;
    return a.GetAnswer(validA, actionA) == b.GetAnswer(validB, actionB) && validA == validB &&
           actionA == actionB;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const GBuffer payload = LoginPayload(data, size);
    GHTTPUtil first;
    if (!first.SetEncodedAnswer(payload))
        return 0;
    GHTTPUtil second, third, fourth;
    RoundTrip(first, second);
    const GBuffer encoded = RoundTrip(second, third);
    const GBuffer again = RoundTrip(third, fourth);
    if (!SamePairs(second, third) || !SamePairs(third, fourth) || !(again == encoded))
        std::abort();
    return 0;
}
