#pragma once
#include <cstdint>

// The framework's fixed-width integer names, as interfaces spell them (a Qt
// slot's signature among them).
typedef int32_t Int32;
