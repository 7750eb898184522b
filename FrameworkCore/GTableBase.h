#pragma once
#include <cstdint>

class GTableIterator;

// The type-independent part of GTable<T>: the element array, its capacity and
// count, and the list of live iterators, which every insertion and removal
// keeps correct.
class GTableBase {
public:
    int32_t GetCount() const { return mCount; }

protected:
    constexpr GTableBase() : mData(nullptr), mCapacity(0), mCount(0), mIterators(nullptr) {}
    ~GTableBase() = default;
    GTableBase(const GTableBase&) = delete;
    GTableBase& operator=(const GTableBase&) = delete;

    void UpdateIteratorsAfterInsert(int32_t index, int32_t n);
    void UpdateIteratorsAfterRemove(int32_t index, int32_t n);
    // Called from the destructor: every live iterator ends at once.
    void InvalidateIterators();
    // Gives the index of a live iterator in the normal state whose position is
    // a valid element for which matches(index) holds, newest iterator first;
    // -1 when there is none.
    template <class Match>
    int32_t FindAtIterators(Match matches) const;
    bool HasIterators() const { return mIterators != nullptr; }

    void* mData;
    int32_t mCapacity;
    int32_t mCount;
    GTableIterator* mIterators;

private:
    friend class GTableIterator;
    void AttachIterator(GTableIterator* iterator);
    void DetachIterator(GTableIterator* iterator);
};
