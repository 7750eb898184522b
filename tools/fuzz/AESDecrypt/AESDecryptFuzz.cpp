// AES decryption over arbitrary bytes: the first two bytes pick the key length
// (16, 24 or 32 bytes) and the mode (ECB or CBC), the key follows, then the
// steering of FilterFuzz and the ciphertext. Any request sizes, a reset and a
// clone part-way give the bytes of one whole read, and every refusal is one of
// the filter's own exceptions.
#include <cstdlib>

#include "FilterFuzz.h"
#include "GAESEnDeCrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int32_t choice = input.TakeInRange(0, 5);
    const GAESEnDeCrypt::AESMode mode = choice < 3 ? GAESEnDeCrypt::eECB : GAESEnDeCrypt::eCBC;
    GBuffer key;
    for (int32_t i = 16 + 8 * (choice % 3); i > 0; --i)
        key += input.TakeByte();
    const auto make = [&](GInStream* source) {
        return new GAESEnDeCrypt(source, key, GAESEnDeCrypt::eDecrypt, mode, GBuffer());
    };
    // A CBC decryptor reads its vector when it is made: data that starts with
    // 1 to 15 bytes only is refused there, before any Read.
    FuzzInput probe = input;
    for (int i = 0; i < 6; ++i)
        probe.TakeInRange(0, 1);
    try {
        delete make(new GMemoryInStream(new GBuffer(probe.Rest(), int32_t(probe.RestSize()))));
    } catch (const GException& e) {
        if (e.GetExceptionID() != 2452)
            std::abort();
        return 0;
    }
    FilterFuzz::Check(input, make, false);
    return 0;
}
