#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GFastAllocatable.h"
#include "GRelocatable.h"

// An interned name: every name made from equal bytes refers to one shared
// record, so names compare by the record's address and carry their hash.
// Records live in one process-wide dictionary, guarded by its own lock, from
// the first interning until unload; they are never removed while the process
// runs. A name itself is a plain pointer, copied freely.
class GName {
public:
    // The interned bytes of one name, and their GBuffer hash.
    struct NameData : public GFastAllocatable {
        explicit NameData(const GBuffer& bytes) : mBuffer(bytes), mHash(bytes.GetHash()) {}
        GBuffer mBuffer;
        uint32_t mHash;
    };

    // The null name: no record at all. It differs from the name of the empty text.
    GName() : mData(nullptr) {}
    GName(const GBuffer& bytes);
    // A zero-terminated text, taken as bytes.
    GName(const char* text);

    void SetBuffer(const GBuffer& bytes);

    // The interned bytes; the null name gives an empty buffer.
    const GBuffer& GetBuffer() const;
    // The bytes as a zero-terminated text; the null name gives an empty text.
    operator const char*() const { return GetBuffer(); }
    // 0 for the null name.
    uint32_t GetHash() const { return mData ? mData->mHash : 0; }
    // True for the null name, which the Qt bridge maps to a null text.
    bool IsNull() const { return mData == nullptr; }

private:
    // The process-wide dictionary of records and its lock.
    class NamesDictWithMutex;

    static NamesDictWithMutex& GetNamesDictAndMutex();
    static GDict<GBuffer, NameData*>& GetNameValues();

    NameData* mData;
};

G_DECLARE_RELOCATABLE(GName);
