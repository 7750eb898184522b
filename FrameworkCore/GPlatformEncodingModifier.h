#pragma once
#include <cstdint>

// Sets the system platform encoding's modifiers for a scope and puts the
// previous value back at its end. Needs an installed platform encoding factory.
class GPlatformEncodingModifier {
public:
    explicit GPlatformEncodingModifier(int32_t modifiers);
    ~GPlatformEncodingModifier();
    GPlatformEncodingModifier(const GPlatformEncodingModifier&) = delete;
    GPlatformEncodingModifier& operator=(const GPlatformEncodingModifier&) = delete;

private:
    int32_t mPrevious;
};
