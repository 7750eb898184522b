#pragma once
#include <cstdint>

// Byte-order reversal of 16-bit and 32-bit values.
uint16_t GSwapBytes16(uint16_t value);
uint32_t GSwapBytes32(uint32_t value);
