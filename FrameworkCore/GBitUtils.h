#pragma once
#include <cstdint>

// Masks and bit ranges of 32-bit values, as the bit reader and writer use them.
class GBitUtils {
public:
    // The low n bits set; 32 and more give all 32 bits.
    static uint32_t Mask(unsigned char n);
    // The count bits of value just below bit position top, right-aligned:
    // (value AND Mask(top)) shifted right by top - count. A shift of 32 or
    // more gives 0; a count above top takes the bits below top unshifted.
    static uint32_t RangeValue(uint32_t value, unsigned char top, unsigned char count);
};
