#pragma once
#include <cstdint>

#include "GDict.h"

// Walks the occupied slots of a dictionary in slot order. The order depends on
// the hashes, the capacity and the order of insertion; two dictionaries built
// by the same operations walk alike.
template <class K, class V>
class GDictIterator {
public:
    explicit GDictIterator(const GDict<K, V>& dict) : mDict(&dict), mSlot(-1)
    {
        ++mDict->mIterations;
    }
    ~GDictIterator() { --mDict->mIterations; }
    GDictIterator(const GDictIterator&) = delete;
    GDictIterator& operator=(const GDictIterator&) = delete;

    // Moves to the next occupied slot and copies its key and value out; false
    // at the end.
    bool GetNext(K& key, V& value)
    {
        if (!Advance())
            return false;
        key = mDict->mSlots[mSlot].key;
        value = mDict->mSlots[mSlot].value;
        return true;
    }
    bool GetNextValue(V& value)
    {
        if (!Advance())
            return false;
        value = mDict->mSlots[mSlot].value;
        return true;
    }
private:
    bool Advance()
    {
        while (++mSlot < mDict->mCapacity)
            if (GDict<K, V>::IsOccupied(mDict->mSlots[mSlot]))
                return true;
        mSlot = mDict->mCapacity;
        return false;
    }

    const GDict<K, V>* mDict;
    int32_t mSlot;
};
