#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "GContainerMemory.h"
#include "GDictHash.h"
#include "GDictTextForm.h"
#include "GDictUtil.h"
#include "GRelocatable.h"

template <class K, class V>
class GDictIterator;

// The framework's hash dictionary: open addressing with linear probing over a
// prime number of slots. Each slot's status word holds the occupied bit (31)
// and, in bits 0 to 30, the number of keys anywhere in the table whose home is
// this slot. That count ends every search after the entries of one home, so a
// removal needs neither tombstones nor moves. The table grows when it reaches
// three quarters full and never shrinks. Keys and values are moved as bytes and
// must be relocatable (GRelocatable.h). A dictionary is relocatable itself
// while no iterator walks it.
template <class K, class V>
class GDict {
    static_assert(GIsRelocatable<K>::value && GIsRelocatable<V>::value,
                  "GDict moves keys and values as bytes: declare the types relocatable "
                  "(G_DECLARE_RELOCATABLE) only if they hold no pointer into themselves");

protected:
    struct Slot {
        union {
            K key;
        };
        union {
            V value;
        };
        uint32_t status;
        // The home of the key held (while occupied), so that a search
        // compares numbers, not keys re-hashed, on its way.
        int32_t home;
        Slot() = delete;
        ~Slot() = delete;
    };
    static_assert(alignof(Slot) <= 8, "pool blocks are at most 8-byte aligned");

public:
    enum : uint32_t { cOccupied = 0x80000000u, cHomeCountMask = 0x7FFFFFFFu };

    GDict() : mSlots(nullptr), mCapacity(GDictUtil::GetAllocation(7)), mCount(0), mIterations(0)
    {
        mSlots = NewSlots(mCapacity);
    }
    GDict(const GDict& other) : mSlots(nullptr), mCapacity(0), mCount(0), mIterations(0)
    {
        CopyFrom(other);
    }
    // A copy that fails leaves this dictionary as it was.
    GDict& operator=(const GDict& other)
    {
        if (this != &other) {
            GDict copy(other);
            std::swap(mSlots, copy.mSlots);
            std::swap(mCapacity, copy.mCapacity);
            std::swap(mCount, copy.mCount);
        }
        return *this;
    }
    ~GDict()
    {
        RemoveAll();
        FreeSlots(mSlots, mCapacity);
    }

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }

    // Assigns the value when the key is present, else inserts the pair; an
    // insertion whose larger table cannot be had throws and stores nothing.
    void Set(const K& key, const V& value);
    // When the key is present: its slot goes to slot and the result is its
    // home (>= 0). Otherwise -1.
    int32_t Find(const K& key, int32_t& slot) const;
    V* Lookup(const K& key);
    const V* Lookup(const K& key) const;
    void Remove(const K& key)
    {
        int32_t slot;
        const int32_t home = Find(key, slot);
        if (home >= 0)
            RemoveAt(slot, home);
    }
    // Removes the pair in a known occupied slot whose key's home is home.
    void RemoveAt(int32_t slot, int32_t home);
    // Destroys every pair and clears every status word; the capacity stays.
    void RemoveAll();
    // For dictionaries whose values own what they point to: deletes the object
    // of every occupied slot, then clears every status word and the count.
    void DeleteAll();

    // The dictionary text form (GDictTextForm.h), for GDict<GBuffer, GString>
    // and GDict<GString, GString>; ToString and FromString for the first only.
    void ToString(GString& text) const { GDictTextForm::ToString(*this, text); }
    bool FromString(const GString& text) { return GDictTextForm::FromString(*this, text); }
    void WriteToStream(GText2BinStream& out) const { GDictTextForm::WriteToStream(*this, out); }
    bool ReadFromStream(GBin2TextStream& in) { return GDictTextForm::ReadFromStream(*this, in); }

protected:
    friend class GDictIterator<K, V>;

    // ("slots" is a macro of Qt's, so the tables go by another name here.)
    static Slot* NewSlots(int32_t capacity)
    {
        Slot* table = static_cast<Slot*>(GContainerMemory::Alloc(capacity, sizeof(Slot)));
        for (int32_t i = 0; i < capacity; ++i) {
            table[i].status = 0;
            table[i].home = 0;
        }
        return table;
    }
    static void FreeSlots(Slot* table, int32_t capacity)
    {
        GContainerMemory::Free(table, capacity, sizeof(Slot));
    }
    static bool IsOccupied(const Slot& slot) { return (slot.status & cOccupied) != 0; }
    static uint32_t HomeCount(const Slot& slot) { return slot.status & cHomeCountMask; }
    int32_t HomeOf(const K& key) const { return int32_t(GDictHashOf(key) % uint64_t(mCapacity)); }

    // The search: a present key gives its home and slot; an absent one the
    // complement of its home (negative) and, when wanted, a free slot for it.
    int32_t Search(const K& key, int32_t& slot, bool wantFree) const;
    void Grow();
    void CopyFrom(const GDict& other);

    Slot* mSlots;
    int32_t mCapacity;
    int32_t mCount;
    mutable int32_t mIterations;
};

template <class K, class V>
int32_t GDict<K, V>::Search(const K& key, int32_t& slot, bool wantFree) const
{
    const int32_t home = HomeOf(key);
    const uint32_t homeCount = HomeCount(mSlots[home]);
    int32_t freeSlot = -1;
    uint32_t seen = 0;
    int32_t s = home;
    for (;;) {
        const Slot& current = mSlots[s];
        if (IsOccupied(current)) {
            // Equal keys share a home: only keys of this home can be the key.
            if (current.home == home) {
                if (current.key == key) {
                    slot = s;
                    return home;
                }
                ++seen;
            }
        } else if (freeSlot < 0) {
            freeSlot = s;
        }
        if (seen >= homeCount)
            break;
        if (++s == mCapacity)
            s = 0;
    }
    if (wantFree) {
        // The table is never full, so a free slot exists further on.
        while (freeSlot < 0) {
            if (++s == mCapacity)
                s = 0;
            if (!IsOccupied(mSlots[s]))
                freeSlot = s;
        }
    }
    slot = freeSlot;
    return ~home;
}

template <class K, class V>
int32_t GDict<K, V>::Find(const K& key, int32_t& slot) const
{
    int32_t found;
    const int32_t home = Search(key, found, false);
    if (home < 0)
        return -1;
    slot = found;
    return home;
}

template <class K, class V>
V* GDict<K, V>::Lookup(const K& key)
{
    int32_t slot;
    return Find(key, slot) >= 0 ? &mSlots[slot].value : nullptr;
}

template <class K, class V>
const V* GDict<K, V>::Lookup(const K& key) const
{
    int32_t slot;
    return Find(key, slot) >= 0 ? &mSlots[slot].value : nullptr;
}

template <class K, class V>
void GDict<K, V>::Set(const K& key, const V& value)
{
    int32_t slot;
    const int32_t result = Search(key, slot, true);
    if (result >= 0) {
        mSlots[slot].value = value;
        return;
    }
    const int32_t home = ~result;
    Slot& target = mSlots[slot];
    new (&target.key) K(key);
    try {
        new (&target.value) V(value);
    } catch (...) {
        target.key.~K();
        throw;
    }
    mSlots[home].status += 1;
    target.status |= cOccupied;
    target.home = home;
    ++mCount;
    if (mCount >= mCapacity * 3 / 4) {
        try {
            Grow();
        } catch (...) {
            // Not stored after all: the caller, told of the failure, still
            // owns what it gave.
            RemoveAt(slot, home);
            throw;
        }
    }
}

template <class K, class V>
void GDict<K, V>::Grow()
{
    // All or nothing: the pairs are copied as bytes into the new table while
    // the old one still owns them, and the old one is given up only when every
    // key is placed. A key's hash may take memory (a converted copy of its
    // text) and throw: the new table, which owns nothing, is then freed and
    // the dictionary is as it was.
    const int32_t capacity = GDictUtil::GetAllocation(2 * mCapacity);
    Slot* table = NewSlots(capacity);
    try {
        for (int32_t i = 0; i < mCapacity; ++i) {
            const Slot& from = mSlots[i];
            if (!IsOccupied(from))
                continue;
            // The keys are distinct: each takes the first free slot from its
            // home on, where a search for it would put it.
            const int32_t home = int32_t(GDictHashOf(from.key) % uint64_t(capacity));
            int32_t slot = home;
            while (IsOccupied(table[slot]))
                if (++slot == capacity)
                    slot = 0;
            std::memcpy(static_cast<void*>(&table[slot].key), static_cast<const void*>(&from.key), sizeof(K));
            std::memcpy(static_cast<void*>(&table[slot].value), static_cast<const void*>(&from.value), sizeof(V));
            table[home].status += 1;
            table[slot].status |= cOccupied;
            table[slot].home = home;
        }
    } catch (...) {
        FreeSlots(table, capacity);
        throw;
    }
    FreeSlots(mSlots, mCapacity);
    mSlots = table;
    mCapacity = capacity;
}

template <class K, class V>
void GDict<K, V>::RemoveAt(int32_t slot, int32_t home)
{
    Slot& target = mSlots[slot];
    target.key.~K();
    target.value.~V();
    target.status &= ~cOccupied;
    mSlots[home].status -= 1;
    --mCount;
}

template <class K, class V>
void GDict<K, V>::RemoveAll()
{
    for (int32_t i = 0; i < mCapacity; ++i) {
        Slot& slot = mSlots[i];
        if (IsOccupied(slot)) {
            slot.key.~K();
            slot.value.~V();
        }
        slot.status = 0;
    }
    mCount = 0;
}

template <class K, class V>
void GDict<K, V>::DeleteAll()
{
    static_assert(std::is_pointer<V>::value, "DeleteAll is for dictionaries of owning pointers");
    for (int32_t i = 0; i < mCapacity; ++i)
        if (IsOccupied(mSlots[i]))
            delete mSlots[i].value;
    RemoveAll();
}

template <class K, class V>
void GDict<K, V>::CopyFrom(const GDict& other)
{
    mSlots = NewSlots(other.mCapacity);
    mCapacity = other.mCapacity;
    int32_t i = 0;
    try {
        for (; i < mCapacity; ++i) {
            const Slot& source = other.mSlots[i];
            Slot& target = mSlots[i];
            if (IsOccupied(source)) {
                new (&target.key) K(source.key);
                try {
                    new (&target.value) V(source.value);
                } catch (...) {
                    target.key.~K();
                    throw;
                }
                ++mCount;
            }
            target.status = source.status;
            target.home = source.home;
        }
    } catch (...) {
        // Slots from i on hold nothing yet: clear them before emptying. The
        // table goes too: a constructor that throws runs no destructor.
        for (int32_t j = i; j < mCapacity; ++j)
            mSlots[j].status = 0;
        RemoveAll();
        FreeSlots(mSlots, mCapacity);
        mSlots = nullptr;
        mCapacity = 0;
        throw;
    }
}

template <class K, class V>
struct GIsRelocatable<GDict<K, V>> : std::true_type {};
