#pragma once
#include <cstdint>

#include "GBuffer.h"

class GString;
template <class K, class V>
class GDict;

// One resource of a fork: its id, its raw name bytes (empty when it has
// none), where its bytes start (past the 4-byte length field, from the start
// of the fork) and how many there are. An empty resource has id 0, no name,
// offset 0 and length 0.
class GMacResourceData {
public:
    GMacResourceData() = default;
    GMacResourceData(const GMacResourceData&) = default;
    GMacResourceData& operator=(const GMacResourceData&) = default;

    int16_t GetResourceID() const { return mResourceID; }
    void SetResourceID(int16_t id) { mResourceID = id; }
    const GBuffer& GetName() const { return mName; }
    void SetName(const GBuffer& name) { mName = name; }
    uint32_t GetOffset() const { return mOffset; }
    void SetOffset(uint32_t offset) { mOffset = offset; }
    uint32_t GetLength() const { return mLength; }
    void SetLength(uint32_t length) { mLength = length; }

    // "MacResourceID", "MacResourceOffset", "MacResourceLength" as decimal
    // text and "MacResourceName", the name in the first of Mac Roman,
    // Shift-JIS, Unicode, ASCII, WinAnsi, the platform encoding and PDFDoc
    // that takes its bytes.
    void GetParams(GDict<GString, GString>& params) const;
    // Sets the fields whose keys are present: numbers by their 32-bit value
    // (offsets and lengths up to 4 GiB - 1 come back whole),
    // the name in the first of the same encodings that holds the text.
    void SetParams(const GDict<GString, GString>& params);

    void Set(const GMacResourceData& other) { *this = other; }
    bool operator==(const GMacResourceData& other) const;
    bool operator!=(const GMacResourceData& other) const { return !(*this == other); }

private:
    int16_t mResourceID = 0;
    GBuffer mName;
    uint32_t mOffset = 0;
    uint32_t mLength = 0;
};
