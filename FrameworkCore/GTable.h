#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "GAllocator.h"
#include "GContainerMemory.h"
#include "GDictTextForm.h"
#include "GRelocatable.h"
#include "GTableBase.h"
#include "GTableIterator.h"

// The framework's growable array. Elements are moved by copying their bytes
// (T must be relocatable, see GRelocatable.h); live GTableIterators stay
// correct across insertions and removals. The capacity doubles and never
// shrinks. Indices given to operator[], Insert and RemoveAt are not checked.
// A table is relocatable itself while no iterator walks it.
template <class T>
class GTable : public GTableBase {
    static_assert(GIsRelocatable<T>::value,
                  "GTable moves elements as bytes: declare the type relocatable "
                  "(G_DECLARE_RELOCATABLE) only if it holds no pointer into itself");
    static_assert(alignof(T) <= 8, "pool blocks are at most 8-byte aligned");

public:
    GTable() = default;
    GTable(const GTable& other) : GTableBase() { Append(other.GetData(), other.mCount); }
    GTable& operator=(const GTable& other)
    {
        if (this != &other) {
            RemoveAll();
            Append(other.GetData(), other.mCount);
        }
        return *this;
    }
    ~GTable()
    {
        RemoveAll();
        GContainerMemory::Free(mData, mCapacity, sizeof(T));
        InvalidateIterators();
    }

    T& operator[](int32_t index) { return GetData()[index]; }
    const T& operator[](int32_t index) const { return GetData()[index]; }
    T* GetData() { return static_cast<T*>(mData); }
    const T* GetData() const { return static_cast<const T*>(mData); }
    int32_t GetAllocation() const { return mCapacity; }

    T& Insert(int32_t index, const T& item);
    T& Append(const T& item) { return Insert(mCount, item); }
    void Append(const T* items, int32_t n);

    void RemoveAt(int32_t index);
    void Remove(const T& item)
    {
        const int32_t index = Find(item);
        if (index >= 0)
            RemoveAt(index);
    }
    // Destroys every element, last first; the array stays.
    void RemoveAll();
    // For tables of owning pointers: deletes each pointed-to object, last first,
    // and removes the elements.
    void DeleteAll();

    // An element under a live iterator is tried first (newest iterator first),
    // then the elements from index 0.
    int32_t Find(const T& item) const;
    void AddUnique(const T& item)
    {
        if (Find(item) < 0)
            Append(item);
    }
    void SetAllocation(int32_t n);

    // The table text form (GDictTextForm.h), for GTable<GString>.
    void WriteToStream(GText2BinStream& out) const { GDictTextForm::WriteToStream(*this, out); }
    void ReadFromStream(GBin2TextStream& in) { GDictTextForm::ReadFromStream(*this, in); }

private:
    void Grow(int32_t minimum);
};

template <class T>
void GTable<T>::SetAllocation(int32_t n)
{
    if (mCapacity >= n)
        return;
    void* array = GContainerMemory::Alloc(n, sizeof(T));
    if (mCount > 0)
        std::memcpy(array, mData, size_t(mCount) * sizeof(T));
    GContainerMemory::Free(mData, mCapacity, sizeof(T));
    mData = array;
    mCapacity = n;
}

template <class T>
void GTable<T>::Grow(int32_t minimum)
{
    int32_t capacity = mCapacity <= 0 ? 2 : 2 * mCapacity;
    if (capacity < minimum)
        capacity = minimum;
    SetAllocation(capacity);
}

template <class T>
T& GTable<T>::Insert(int32_t index, const T& item)
{
    T* data = GetData();
    const T* source = &item;
    // Where the item lies when it is an element of this table, else -1.
    const int32_t itemIndex = source >= data && source < data + mCount ? int32_t(source - data) : -1;
    if (mCount == mCapacity) {
        // The item may lie in the old array: build the new one around it before
        // the old one goes.
        const int32_t capacity = mCapacity <= 0 ? 2 : 2 * mCapacity;
        T* array = static_cast<T*>(GContainerMemory::Alloc(capacity, sizeof(T)));
        try {
            new (array + index) T(*source);
        } catch (...) {
            GContainerMemory::Free(array, capacity, sizeof(T));
            throw;
        }
        if (index > 0)
            std::memcpy(static_cast<void*>(array), static_cast<const void*>(data), size_t(index) * sizeof(T));
        if (mCount > index)
            std::memcpy(static_cast<void*>(array + index + 1), static_cast<const void*>(data + index),
                        size_t(mCount - index) * sizeof(T));
        GContainerMemory::Free(mData, mCapacity, sizeof(T));
        mData = array;
        mCapacity = capacity;
    } else {
        if (mCount > index)
            std::memmove(static_cast<void*>(data + index + 1), static_cast<const void*>(data + index),
                         size_t(mCount - index) * sizeof(T));
        if (itemIndex >= index)
            source = data + itemIndex + 1;  // the item moved up with the tail
        try {
            new (data + index) T(*source);
        } catch (...) {
            if (mCount > index)
                std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + 1),
                             size_t(mCount - index) * sizeof(T));
            throw;
        }
    }
    ++mCount;
    UpdateIteratorsAfterInsert(index, 1);
    return GetData()[index];
}

template <class T>
void GTable<T>::Append(const T* items, int32_t n)
{
    if (n <= 0 || !items)
        return;
    const T* data = GetData();
    if (items < data + mCount && items + n > data) {
        // Appending part of this table to itself: take a copy first, since
        // growing frees the array the items lie in.
        GTable<T> copy;
        copy.Append(items, n);
        Append(copy.GetData(), n);
        return;
    }
    if (HasIterators()) {
        for (int32_t i = 0; i < n; ++i)
            Insert(mCount, items[i]);
        return;
    }
    if (mCount + n > mCapacity) {
        const int32_t doubled = 2 * mCapacity;
        SetAllocation(doubled > mCount + n ? doubled : mCount + n);
    }
    for (int32_t i = 0; i < n; ++i) {
        new (GetData() + mCount) T(items[i]);
        ++mCount;
    }
}

template <class T>
void GTable<T>::RemoveAt(int32_t index)
{
    T* data = GetData();
    data[index].~T();
    --mCount;
    if (mCount > index)
        std::memmove(static_cast<void*>(data + index), static_cast<const void*>(data + index + 1),
                     size_t(mCount - index) * sizeof(T));
    UpdateIteratorsAfterRemove(index, 1);
}

template <class T>
void GTable<T>::RemoveAll()
{
    const int32_t count = mCount;
    T* data = GetData();
    for (int32_t i = count - 1; i >= 0; --i) {
        data[i].~T();
        mCount = i;
    }
    if (count > 0)
        UpdateIteratorsAfterRemove(0, count);
}

template <class T>
void GTable<T>::DeleteAll()
{
    static_assert(std::is_pointer<T>::value, "DeleteAll is for tables of owning pointers");
    const int32_t count = mCount;
    T* data = GetData();
    for (int32_t i = count - 1; i >= 0; --i) {
        T object = data[i];
        mCount = i;
        delete object;
    }
    if (count > 0)
        UpdateIteratorsAfterRemove(0, count);
}

template <class T>
int32_t GTable<T>::Find(const T& item) const
{
    const T* data = GetData();
    const int32_t atIterator =
        FindAtIterators([&](int32_t index) { return data[index] == item; });
    if (atIterator >= 0)
        return atIterator;
    for (int32_t i = 0; i < mCount; ++i)
        if (data[i] == item)
            return i;
    return -1;
}

template <class T>
struct GIsRelocatable<GTable<T>> : std::true_type {};
