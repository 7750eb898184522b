#pragma once
#include <cstdint>

#include "GStringPoolDataStruct.h"

// The kit's English texts: WinAnsi text with plain ids, registered under
// "enUS" at every first start of the kit.
namespace GQUITexts {

constexpr int32_t cCount = 80;
extern const GStringPoolDataStruct cTable[cCount];

}  // namespace GQUITexts
