#pragma once
#include <cstdint>

// The largest code of a sample of the given bit count, 2^bits - 1, with the
// count taken within 1 to 32 (32 bits give 4294967295).
inline uint32_t GSampleMaximumCode(int64_t bits)
{
    if (bits < 1)
        bits = 1;
    if (bits > 32)
        bits = 32;
    return uint32_t((uint64_t(1) << bits) - 1);
}
