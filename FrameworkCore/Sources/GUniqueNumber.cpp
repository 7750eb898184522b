/*
 * Defines the shared counter sNext, which starts at zero.
 */
#include "GUniqueNumber.h"

uint32_t GUniqueNumber::sNext = 0;
