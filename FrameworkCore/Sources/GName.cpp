/*
 * Interns byte strings. Each distinct byte sequence gets one NameData record in a process-wide
 * dictionary, and a GName holds a pointer to it, so equal names share a record. Lookups and
 * inserts run under the dictionary's mutex.
 */
#include "GName.h"

#include "GMutexBase.h"
#include "GMutexLocker.h"
#include "PWin32MutexImp.h"

// Built on first use and destroyed at unload, which frees every record and key.
class GName::NamesDictWithMutex {
public:
    NamesDictWithMutex() = default;
    ~NamesDictWithMutex() { mNames.DeleteAll(); }
    NamesDictWithMutex(const NamesDictWithMutex&) = delete;
    NamesDictWithMutex& operator=(const NamesDictWithMutex&) = delete;

    GMutexBase<PWin32MutexImp> mMutex;
    GDict<GBuffer, NameData*> mNames;
};

GName::GName(const GBuffer& bytes) : mData(nullptr)
{
    SetBuffer(bytes);
}

GName::GName(const char* text) : mData(nullptr)
{
    SetBuffer(GBuffer(text));
}

void GName::SetBuffer(const GBuffer& bytes)
{
    // When the name already holds these bytes, the lock is skipped.
    if (mData && mData->mBuffer == bytes)
        return;
    NamesDictWithMutex& names = GetNamesDictAndMutex();
    GMutexLocker locker(names.mMutex);
    if (NameData** found = names.mNames.Lookup(bytes)) {
        mData = *found;
        return;
    }
    NameData* record = new NameData(bytes);
    // If the insert throws, the new record is freed so nothing leaks, and the exception
    // propagates.
    try {
        names.mNames.Set(bytes, record);
    } catch (...) {
        delete record;
        throw;
    }
    mData = record;
}

const GBuffer& GName::GetBuffer() const
{
    return mData ? mData->mBuffer : GBuffer::cEmptyBuffer;
}

GName::NamesDictWithMutex& GName::GetNamesDictAndMutex()
{
    // A function-local static is built on first use, whatever the order of static initialisation.
    static NamesDictWithMutex sNames;
    return sNames;
}

GDict<GBuffer, GName::NameData*>& GName::GetNameValues()
{
    return GetNamesDictAndMutex().mNames;
}
