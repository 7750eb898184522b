#pragma once
#include <cstdint>

// A number unique within the process: each new object takes the process-wide
// counter's value (0 for the first) and advances the counter. The counter is
// not guarded: make these on one thread at a time.
class GUniqueNumber {
public:
    GUniqueNumber() : mNumber(sNext++) {}

    operator uint32_t() const { return mNumber; }

private:
    static uint32_t sNext;

    uint32_t mNumber;
};
