#pragma once
#include <cstdint>

// One entry of a resource fork's type list. The type code holds the four code
// bytes in file order as they lie in memory ("POST" reads as the bytes
// 'P' 'O' 'S' 'T'); look-ups take codes as big-endian numbers instead, which
// MatchesCode compares with. An empty type has code 0, no resources and
// offset 0.
class GMacResourceType {
public:
    GMacResourceType() = default;
    GMacResourceType(const GMacResourceType&) = default;
    GMacResourceType& operator=(const GMacResourceType&) = default;

    uint32_t GetResourceType() const { return mResourceType; }
    void SetResourceType(uint32_t type) { mResourceType = type; }
    // The stored count plus 1.
    int32_t GetNumItems() const { return mNumItems; }
    void SetNumItems(int32_t count) { mNumItems = count; }
    // The reference list, from the start of the fork.
    uint32_t GetOffset() const { return mOffset; }
    void SetOffset(uint32_t offset) { mOffset = offset; }

    // Whether the type code is the big-endian code given (0x504F5354 for "POST").
    bool MatchesCode(uint32_t code) const;

    void Set(const GMacResourceType& other) { *this = other; }
    bool operator==(const GMacResourceType& other) const;
    bool operator!=(const GMacResourceType& other) const { return !(*this == other); }

private:
    uint32_t mResourceType = 0;
    int32_t mNumItems = 0;
    uint32_t mOffset = 0;
};
