#pragma once
#include <cstdint>

// A value read from the registry, one subclass per value type; whoever takes
// one from PRegistryKey::Query or NextValue deletes it.
class PRegistryData {
public:
    explicit PRegistryData(int32_t type) : mType(type) {}
    virtual ~PRegistryData() = default;
    PRegistryData(const PRegistryData&) = default;
    PRegistryData& operator=(const PRegistryData&) = default;

    // The registry's type code (REG_SZ, REG_DWORD, ...).
    virtual int32_t GetType() const { return mType; }

protected:
    int32_t mType;
};
