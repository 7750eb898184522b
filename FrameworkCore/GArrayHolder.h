#pragma once
#include <cstdint>

// Holds an array made with new[] and frees it with delete[] when it owns it.
template <class T>
class GArrayHolder {
public:
    explicit GArrayHolder(T* array = nullptr, bool owns = true) : mOwns(owns), mArray(array) {}
    ~GArrayHolder()
    {
        if (mOwns)
            delete[] mArray;
    }
    GArrayHolder(const GArrayHolder&) = delete;
    GArrayHolder& operator=(const GArrayHolder&) = delete;

    T* Get() const { return mArray; }
    T& operator[](int32_t index) const { return mArray[index]; }
    // Gives up ownership; the pointer stays.
    T* Release()
    {
        mOwns = false;
        return mArray;
    }

private:
    bool mOwns;
    T* mArray;
};
