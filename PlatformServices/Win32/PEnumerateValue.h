#pragma once
#include <cstdint>

#include "PEnumerate.h"

// A walk over a key's values: the last value's type besides name and data.
class PEnumerateValue : public PEnumerate {
public:
    uint32_t GetType() const { return mType; }
    uint32_t& GetTypeField() { return mType; }

private:
    uint32_t mType = 0;
};
