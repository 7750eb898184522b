#pragma once
#include <cstdint>

// Intrusive reference count for objects used on one thread. The count starts
// at 0; the Release that takes it from 1 to 0 deletes the object.
class GRefCount {
public:
    GRefCount() = default;
    GRefCount(const GRefCount&) : mCount(0) {}
    GRefCount& operator=(const GRefCount&) { return *this; }
    virtual ~GRefCount() = default;

    void Acquire() const { ++mCount; }
    void Release() const
    {
        if (mCount-- == 1)
            delete this;
    }
    int32_t GetRefCount() const { return mCount; }

private:
    mutable int32_t mCount = 0;
};
