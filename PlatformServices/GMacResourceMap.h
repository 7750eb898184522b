#pragma once
#include <cstdint>

#include "GTriState.h"

// What a Mac resource fork's map says of its lists: where the type list and
// the name list start (from the start of the fork, the map's own offset
// already added) and how many types there are.
class GMacResourceMap {
public:
    GMacResourceMap() = default;
    GMacResourceMap(const GMacResourceMap&) = default;
    GMacResourceMap& operator=(const GMacResourceMap&) = default;

    GTriState IsLoaded() const { return mLoaded; }
    void SetLoaded(GTriState loaded) { mLoaded = loaded; }
    uint32_t GetTypeOffset() const { return mTypeOffset; }
    void SetTypeOffset(uint32_t offset) { mTypeOffset = offset; }
    uint32_t GetNameOffset() const { return mNameOffset; }
    void SetNameOffset(uint32_t offset) { mNameOffset = offset; }
    // The stored count plus 1.
    uint16_t GetNumTypeItems() const { return mNumTypeItems; }
    void SetNumTypeItems(uint16_t count) { mNumTypeItems = count; }

    void Set(const GMacResourceMap& other) { *this = other; }
    bool operator==(const GMacResourceMap& other) const;
    bool operator!=(const GMacResourceMap& other) const { return !(*this == other); }

private:
    GTriState mLoaded = eTriStateUnread;
    uint32_t mTypeOffset = 0;
    uint32_t mNameOffset = 0;
    uint16_t mNumTypeItems = 0;
};
