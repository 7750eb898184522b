// The login answer decoder over arbitrary payloads: it never throws, and what
// it read, encoded and decoded again, gives the same pairs in the same order.
#include <cstdlib>

#include "../LoginPayloadFuzz.h"

namespace {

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
    GBuffer encoded;
    if (!first.GetEncodedAnswer(encoded))
        std::abort();
    GHTTPUtil second;
    if (!second.SetEncodedAnswer(encoded))
        std::abort();
    if (!SamePairs(first, second))
        std::abort();
    // Tables are written in order: a second encoding is the first one.
    GBuffer again;
    if (!second.GetEncodedAnswer(again) || !(again == encoded))
        std::abort();
    return 0;
}
