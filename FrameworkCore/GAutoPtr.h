#pragma once
#include "GRelocatable.h"

// The deletion policy of GAutoPtr: plain delete.
struct GDeletePtr {
    template <class T>
    static void Delete(T* object)
    {
        delete object;
    }
};

// An owning pointer whose copy and assignment transfer ownership: the source
// keeps the pointer but no longer owns it.
template <class T, class Deleter = GDeletePtr>
class GAutoPtr {
public:
    explicit GAutoPtr(T* object = nullptr) : mOwns(object != nullptr), mObject(object) {}
    GAutoPtr(const GAutoPtr& other) : mOwns(other.mOwns), mObject(other.Release()) {}
    GAutoPtr& operator=(const GAutoPtr& other)
    {
        if (this == &other)
            return *this;
        if (mObject != other.mObject) {
            if (mOwns)
                Deleter::Delete(mObject);
            mOwns = other.mOwns;
        } else if (other.mOwns) {
            mOwns = true;
        }
        mObject = other.Release();
        return *this;
    }
    ~GAutoPtr()
    {
        if (mOwns)
            Deleter::Delete(mObject);
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    bool Owns() const { return mOwns; }
    // Gives up ownership; the pointer stays.
    T* Release() const
    {
        mOwns = false;
        return mObject;
    }

private:
    mutable bool mOwns;
    T* mObject;
};

template <class T, class Deleter>
struct GIsRelocatable<GAutoPtr<T, Deleter>> : std::true_type {};
