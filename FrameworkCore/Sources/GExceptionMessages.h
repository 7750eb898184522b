#pragma once
#include <cstdint>

#include "GStringPoolDataStruct.h"

// The framework's own English messages, the words of its exception ids.
namespace GExceptionMessages {

enum : int32_t { cCount = 141 };
extern const GStringPoolDataStruct cTable[cCount];

}  // namespace GExceptionMessages
