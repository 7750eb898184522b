#pragma once
#include <cstdint>

#include "GBuffer.h"

// One walk over a registry key's subkeys or values: the position, the last
// step's status, a name buffer and a second buffer (a subkey's class name, or
// a value's data). Lengths are in bytes.
class PEnumerate {
public:
    PEnumerate() = default;
    virtual ~PEnumerate() = default;
    PEnumerate(const PEnumerate&) = delete;
    PEnumerate& operator=(const PEnumerate&) = delete;

    virtual int32_t GetIndex() const { return mIndex; }
    virtual void NextIndex() { ++mIndex; }
    // Not 0 once the walk is over.
    virtual int32_t GetStatus() const { return mStatus; }
    // A system result; "more data than the buffer holds" (234) counts as 0.
    virtual void SetStatus(int32_t status) { mStatus = status == 234 ? 0 : status; }
    virtual const GBuffer& GetName() const { return mName; }
    virtual unsigned char* GetNameBytes() { return mName.GetWritePtr(); }
    // A negative length counts as 0.
    virtual void SetNameLength(int32_t bytes) { mName.SetLength(bytes < 0 ? 0 : bytes); }
    virtual const GBuffer& GetData() const { return mData; }
    virtual unsigned char* GetDataBytes() { return mData.GetWritePtr(); }
    virtual const unsigned char* GetDataBytes() const { return mData.GetPtr(); }
    virtual void SetDataLength(int32_t bytes) { mData.SetLength(bytes < 0 ? 0 : bytes); }

private:
    int32_t mIndex = 0;
    int32_t mStatus = 0;
    GBuffer mName;
    GBuffer mData;
};
