#pragma once
#include <type_traits>

// Holds a single plain object made with new and frees it with delete when it
// owns it; the array form is GArrayHolder.
template <class T>
class GPlainObjectHolder {
    static_assert(std::is_trivially_destructible<T>::value, "for plain objects only");

public:
    explicit GPlainObjectHolder(T* object = nullptr, bool owns = true) : mOwns(owns), mObject(object) {}
    ~GPlainObjectHolder()
    {
        if (mOwns)
            delete mObject;
    }
    GPlainObjectHolder(const GPlainObjectHolder&) = delete;
    GPlainObjectHolder& operator=(const GPlainObjectHolder&) = delete;

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T* Release()
    {
        mOwns = false;
        return mObject;
    }

private:
    bool mOwns;
    T* mObject;
};
