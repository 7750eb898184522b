// The login request decoder over arbitrary payloads: it never throws, and what
// it read encodes, and decodes again to the same login parameters.
#include <cstdlib>

#include "../LoginPayloadFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const GBuffer payload = LoginPayload(data, size);
    GHTTPUtil first;
    if (!first.SetEncodedParameter(payload))
        return 0;
    GBuffer encoded;
    if (!first.GetEncodedParameter(encoded))
        std::abort();
    GHTTPUtil second;
    if (!second.SetEncodedParameter(encoded))
        std::abort();
    GString user1, password1, user2, password2;
    GBuffer action1, action2;
    const bool all1 = first.GetActionParams(user1, password1, action1);
    const bool all2 = second.GetActionParams(user2, password2, action2);
    if (all1 != all2 || !(user1 == user2) || !(password1 == password2) || !(action1 == action2))
        std::abort();
    return 0;
}
