#pragma once
#include "GRelocatable.h"

// Holds one reference on an object counted by GThreadSafeRefCount (or
// GRefCount). Assignment acquires the new object before it releases the old
// one, so assigning the held object to itself is safe.
template <class T>
class GSharedObject {
public:
    constexpr GSharedObject() : mObject(nullptr) {}
    GSharedObject(T* object) : mObject(object) { Acquire(mObject); }
    GSharedObject(const GSharedObject& other) : mObject(other.mObject) { Acquire(mObject); }
    GSharedObject& operator=(T* object)
    {
        Acquire(object);
        T* old = mObject;
        mObject = object;
        Release(old);
        return *this;
    }
    GSharedObject& operator=(const GSharedObject& other) { return *this = other.mObject; }
    ~GSharedObject() { Release(mObject); }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    bool IsNull() const { return mObject == nullptr; }

private:
    static void Acquire(T* object)
    {
        if (object)
            object->Acquire();
    }
    static void Release(T* object)
    {
        if (object)
            object->Release();
    }

    T* mObject;
};

template <class T>
struct GIsRelocatable<GSharedObject<T>> : std::true_type {};
