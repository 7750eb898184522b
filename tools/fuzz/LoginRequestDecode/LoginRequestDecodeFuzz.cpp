// The login request decoder over arbitrary payloads: it never throws, and
// what it read encodes and decodes again. The text form writes every line
// end inside a value as \n, which reads back as CR LF, so the first round
// trip may change a value; from then on each round trip gives the same login
// parameters and the same payload.
#include <cstdlib>

#include "../LoginPayloadFuzz.h"

namespace {

// Encodes what `from` holds and decodes it into `to`; both must succeed.
GBuffer RoundTrip(const GHTTPUtil& from, GHTTPUtil& to)
{
    GBuffer encoded;
    if (!from.GetEncodedParameter(encoded) || !to.SetEncodedParameter(encoded))
        std::abort();
    return encoded;
}

bool SameLogin(const GHTTPUtil& a, const GHTTPUtil& b)
{
    GString userA, passwordA, userB, passwordB;
    GBuffer actionA, actionB;
    const bool allA = a.GetActionParams(userA, passwordA, actionA);
    const bool allB = b.GetActionParams(userB, passwordB, actionB);
    return allA == allB && userA == userB && passwordA == passwordB && actionA == actionB;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const GBuffer payload = LoginPayload(data, size);
    GHTTPUtil first;
    if (!first.SetEncodedParameter(payload))
        return 0;
    GHTTPUtil second, third, fourth;
    RoundTrip(first, second);
    const GBuffer encoded = RoundTrip(second, third);
    const GBuffer again = RoundTrip(third, fourth);
    if (!SameLogin(second, third) || !SameLogin(third, fourth) || !(again == encoded))
        std::abort();
    return 0;
}
