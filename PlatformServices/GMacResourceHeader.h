#pragma once
#include <cstdint>

#include "GTriState.h"

// The 16-byte header of a Mac resource fork: where the data area and the map
// lie, counted from the start of the fork, and whether it has been read.
class GMacResourceHeader {
public:
    GMacResourceHeader() = default;
    GMacResourceHeader(const GMacResourceHeader&) = default;
    GMacResourceHeader& operator=(const GMacResourceHeader&) = default;

    GTriState IsLoaded() const { return mLoaded; }
    void SetLoaded(GTriState loaded) { mLoaded = loaded; }
    uint32_t GetDataOffset() const { return mDataOffset; }
    void SetDataOffset(uint32_t offset) { mDataOffset = offset; }
    uint32_t GetDataLength() const { return mDataLength; }
    void SetDataLength(uint32_t length) { mDataLength = length; }
    uint32_t GetMapOffset() const { return mMapOffset; }
    void SetMapOffset(uint32_t offset) { mMapOffset = offset; }
    uint32_t GetMapLength() const { return mMapLength; }
    void SetMapLength(uint32_t length) { mMapLength = length; }

    void Set(const GMacResourceHeader& other) { *this = other; }
    bool operator==(const GMacResourceHeader& other) const;
    bool operator!=(const GMacResourceHeader& other) const { return !(*this == other); }

private:
    GTriState mLoaded = eTriStateUnread;
    uint32_t mDataOffset = 0;
    uint32_t mDataLength = 0;
    uint32_t mMapOffset = 0;
    uint32_t mMapLength = 0;
};
