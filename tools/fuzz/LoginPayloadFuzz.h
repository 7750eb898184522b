#pragma once
// The common start of the login payload decoders' targets. The first byte
// says what the rest is: odd, the payload as it arrives (hexadecimal text);
// even, the compressed bytes, turned into hexadecimal here so that the fuzzer
// reaches the inflating and the text readers. The inflated text is limited to
// 1 MiB to keep runs quick.
#include <cstddef>
#include <cstdint>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GHTTPUtil.h"

inline GBuffer LoginPayload(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzStartFramework();
    GHTTPUtil::sDecodedTextLimit = 1 << 20;
    FuzzInput input(data, size);
    const bool asHex = (input.TakeByte() & 1) != 0;
    const uint8_t* rest = input.Rest();
    const int32_t n = int32_t(input.RestSize());
    if (asHex)
        return GBuffer(rest, n);
    static const char cDigits[] = "0123456789abcdef";
    GBuffer payload;
    payload.Allocate(2 * n);
    for (int32_t i = 0; i < n; ++i) {
        payload += static_cast<unsigned char>(cDigits[rest[i] >> 4]);
        payload += static_cast<unsigned char>(cDigits[rest[i] & 15]);
    }
    return payload;
}
