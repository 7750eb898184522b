/*
 * Reverses the byte order of 16-bit and 32-bit values; for example, 0x1234 becomes 0x3412.
 */
#include "GByteOrder.h"

uint16_t GSwapBytes16(uint16_t value)
{
    return uint16_t((value >> 8) | (value << 8));
}

uint32_t GSwapBytes32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
           (value << 24);
}
