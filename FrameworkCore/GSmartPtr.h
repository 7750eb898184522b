#pragma once
#include <cstdint>

#include "GFastAllocatable.h"
#include "GRelocatable.h"

// A shared pointer with a separate count block; the last holder deletes the
// object. Not thread-safe: the count changes with plain increments.
template <class T>
class GSmartPtr {
public:
    GSmartPtr() : mCount(nullptr) {}
    // Takes ownership of object; a null pointer stays null.
    explicit GSmartPtr(T* object) : mCount(object ? new Count(object) : nullptr) {}
    GSmartPtr(const GSmartPtr& other) : mCount(other.mCount) { Acquire(); }
    GSmartPtr& operator=(const GSmartPtr& other)
    {
        Count* old = mCount;
        mCount = other.mCount;
        Acquire();
        Release(old);
        return *this;
    }
    ~GSmartPtr() { Release(mCount); }

    T* Get() const { return mCount ? mCount->object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool IsNull() const { return mCount == nullptr; }
    // Number of holders of the object; 0 for a null pointer.
    int32_t GetRefCount() const { return mCount ? mCount->count : 0; }

    friend bool operator==(const GSmartPtr& a, const GSmartPtr& b) { return a.Get() == b.Get(); }
    friend bool operator!=(const GSmartPtr& a, const GSmartPtr& b) { return a.Get() != b.Get(); }

private:
    struct Count : GFastAllocatable {
        explicit Count(T* p) : object(p), count(1) {}
        T* object;
        int32_t count;
    };

    void Acquire()
    {
        if (mCount)
            ++mCount->count;
    }
    static void Release(Count* count)
    {
        if (count && --count->count == 0) {
            delete count->object;
            delete count;
        }
    }

    Count* mCount;
};

template <class T>
struct GIsRelocatable<GSmartPtr<T>> : std::true_type {};
