#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Every fuzz target starts with FuzzSandbox(): the first call makes a
// temporary folder, exports it as STANDIN_ROOT (so nothing a target does
// reaches the real home folder) and removes it when the process ends.
const std::string& FuzzSandbox();

// Reads the input from its front: small numbers that steer a target (request
// sizes, where to clone) without a second input.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    // The next byte, or 0 once the input is used up.
    uint8_t TakeByte();
    // A value in [low, high] from the next two bytes.
    int32_t TakeInRange(int32_t low, int32_t high);
    // What is left, whole.
    const uint8_t* Rest() const { return mData; }
    size_t RestSize() const { return mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
