/*
 * Masks of low bits, and RangeValue: the count bits just below bit top, right-aligned (0xB3, 8, 5
 * gives 22).
 */
#include "GBitUtils.h"

uint32_t GBitUtils::Mask(unsigned char n)
{
    return n >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << n) - 1;
}

uint32_t GBitUtils::RangeValue(uint32_t value, unsigned char top, unsigned char count)
{
    const int shift = top > count ? top - count : 0;
    if (shift >= 32)
        return 0;
    return (value & Mask(top)) >> shift;
}
