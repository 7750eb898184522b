/*
 * Holds a 32-bit registry number, giving the base type code 4; GetValue returns it.
 */
#pragma once
#include <cstdint>

#include "PRegistryData.h"

// A 32-bit number (4).
class PRegistryDataInt32 : public PRegistryData {
public:
    explicit PRegistryDataInt32(int32_t value) : PRegistryData(4), mValue(value) {}
    int32_t GetValue() const { return mValue; }

private:
    int32_t mValue;
};
