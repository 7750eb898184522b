/*
 * Tests GDict, a hash dictionary with prime capacities whose colliding keys are stored further
 * along a probe walk from their home slot. The tests cover growth, homing, removal, copying,
 * iteration and bulk deletion, and two seeded random runs compare it against std::map. DictProbe
 * derives from GDict so the tests can read its protected slot array and home function.
 * ExpectConsistent uses DictProbe after changes to check the slot bookkeeping. Find returns a
 * key's home and writes its slot, or returns -1 when the key is absent.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GDict.h"
#include "GDictIterator.h"
#include "GDictUtil.h"
#include "GTable.h"

namespace {

// Test access to a dictionary's slots.
template <class K, class V>
struct DictProbe : GDict<K, V> {
    using Base = GDict<K, V>;
    // Taking the member pointer through the derived class lets a plain GDict reference be read
    // without a cast. The top bit of status marks an occupied slot, and the low 31 bits count the
    // keys whose home is that slot.
    static uint32_t Status(const Base& d, int32_t slot) { return (d.*(&DictProbe::mSlots))[slot].status; }
    static const K& Key(const Base& d, int32_t slot) { return (d.*(&DictProbe::mSlots))[slot].key; }
    // Calls the protected HomeOf through a member-function pointer on a base object, giving the
    // slot index a key hashes to.
    static int32_t Home(const Base& d, const K& key) { return (d.*(&DictProbe::HomeOf))(key); }
};

// The dictionary's invariants: occupied slots match the count, every slot's
// home count equals the number of keys whose home it is, the load stays below
// three quarters and every key lies within its home's probe walk.
template <class K, class V>
void ExpectConsistent(const GDict<K, V>& d)
{
    using Probe = DictProbe<K, V>;
    const int32_t capacity = d.GetCapacity();
    // Tallies, for each slot, how many stored keys have it as their home; the tally is compared
    // with each status's low bits below.
    std::vector<uint32_t> homes(size_t(capacity), 0);
    int32_t occupied = 0;
    for (int32_t s = 0; s < capacity; ++s)
        if (Probe::Status(d, s) & 0x80000000u) {
            ++occupied;
            // An occupied slot credits its key's home rather than itself, because a collided key
            // sits past its home.
            ++homes[size_t(Probe::Home(d, Probe::Key(d, s)))];
        }
    // Fails if a removal clears an occupied flag without lowering the count, or the reverse.
    ASSERT_EQ(occupied, d.GetCount());
    for (int32_t s = 0; s < capacity; ++s)
        ASSERT_EQ(Probe::Status(d, s) & 0x7FFFFFFFu, homes[size_t(s)]) << "home count of slot " << s;
    // With capacity 7, 7 * 3 / 4 = 5, so at most 4 keys may be stored; this matches the growth on
    // the fifth key tested below.
    ASSERT_LT(d.GetCount(), capacity * 3 / 4) << "load";
    for (int32_t s = 0; s < capacity; ++s)
        if (Probe::Status(d, s) & 0x80000000u) {
            int32_t slot = -1;
            // Find must report the key's home and stop on the very slot holding the key, so every
            // key is reachable from its home.
            ASSERT_EQ(d.Find(Probe::Key(d, s), slot), Probe::Home(d, Probe::Key(d, s)));
            ASSERT_EQ(slot, s);
        }
}

// GetAllocation rounds up to a table entry. Any n of 7 or less, negatives included, gives 7, and 8
// gives 13. An n equal to an entry keeps that entry, and one more moves on to the next.
TEST(DictUtil, CapacitiesComeFromThePrimeTable)
{
    const struct {
        int32_t n, capacity;
    } cases[] = {{0, 7},        {-5, 7},       {7, 7},           {8, 13},           {14, 23},
                 {5471, 5471},  {5472, 8219},  {43854, 87701},   {5613217, 5613217}, {5613218, 11226434},
                 {11226435, 22452868}};
    for (const auto& c : cases)
        EXPECT_EQ(GDictUtil::GetAllocation(c.n), c.capacity) << c.n;
}

// A new key grows the table when it would reach three quarters of the capacity. The first growth
// goes from 7 to 23, passing over 13.
TEST(Dict, GrowsAtThreeQuartersThroughThePrimeSequence)
{
    GDict<int32_t, int32_t> d;
    EXPECT_EQ(d.GetCapacity(), 7);
    d.Set(1, 1);
    d.Set(2, 2);
    d.Set(3, 3);
    d.Set(4, 4);
    EXPECT_EQ(d.GetCapacity(), 7);
    d.Set(4, 40);  // present: no growth
    EXPECT_EQ(d.GetCapacity(), 7);
    d.Set(5, 5);  // the 5th distinct key
    // The limit at 23 slots is 23 * 3 / 4 = 17, so 16 keys fit and the 17th key grows the table to
    // 67.
    EXPECT_EQ(d.GetCapacity(), 23);
    for (int32_t k = 6; k <= 16; ++k)
        d.Set(k, k);
    EXPECT_EQ(d.GetCapacity(), 23);
    d.Set(17, 17);  // the 17th
    EXPECT_EQ(d.GetCapacity(), 67);

    // Starts with the initial capacity, so only changes of capacity are appended.
    std::vector<int32_t> seen{7};
    GDict<int32_t, int32_t> big;
    for (int32_t k = 0; k < 1100000; ++k) {
        // Multiplying by an odd number modulo 2^32 is a bijection, so all 1.1 million keys are
        // distinct, and their homes are spread out.
        big.Set(int32_t(uint32_t(k) * 7919u), k);  // distinct: 7919 is odd
        if (big.GetCapacity() != seen.back())
            seen.push_back(big.GetCapacity());
    }
    // 1403309 * 3 / 4 = 1052481, which 1.1 million keys pass, so the last step to 5613217 is
    // taken.
    EXPECT_EQ(seen, (std::vector<int32_t>{7, 23, 67, 173, 389, 937, 2131, 5471, 10949, 21911, 43853, 175433,
                                          701653, 1403309, 5613217}));
    EXPECT_EQ(*big.Lookup(int32_t(1099999u * 7919u)), 1099999);
    EXPECT_EQ(big.GetCount(), 1100000);
}

// -1 read as unsigned is 4294967295. Since 2^32 mod 7 = 4, that value mod 7 is 3.
TEST(Dict, IntegerKeysAreHomedByTheirUnsignedBits)
{
    GDict<int32_t, int32_t> d;
    d.Set(-1, 1);  // 0xFFFFFFFF % 7 = 3
    using IntProbe = DictProbe<int32_t, int32_t>;
    EXPECT_EQ(IntProbe::Home(d, -1), 3);
    int32_t slot;
    EXPECT_EQ(d.Find(-1, slot), 3);
    EXPECT_EQ(slot, 3);
    GDict<GBuffer, int32_t> b;
    using BufferProbe = DictProbe<GBuffer, int32_t>;
    // GBuffer keys are homed by a hash of their bytes, reduced modulo the capacity of 7.
    EXPECT_EQ(BufferProbe::Home(b, GBuffer("key")), int32_t(0x5D29u % 7));
}

// Key 13 (home 6) sits in slot 0, the home slot of key 0. Removing key 0 from slot 1 leaves key 7
// of home 0 in slot 2, whose walk from slot 0 must still cross slot 0 and the freed slot 1.
TEST(Dict, RemovingAKeyWhoseHomeSlotHoldsAnotherHomesEntryKeepsItsNeighboursFindable)
{
    GDict<int32_t, int32_t> d;  // 7 slots: a key's home is key % 7
    d.Set(6, 60);               // home 6, slot 6
    // 13 % 7 = 6, and slot 6 is taken, so the walk wraps to slot 0.
    d.Set(13, 130);             // home 6, wraps to slot 0
    d.Set(0, 0);                // home 0, finds 0 taken: slot 1
    d.Set(7, 70);               // home 0: slot 2
    ASSERT_EQ(d.GetCapacity(), 7);
    int32_t slot;
    ASSERT_EQ(d.Find(13, slot), 6);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(d.Find(7, slot), 0);
    EXPECT_EQ(slot, 2);

    d.Remove(0);
    ExpectConsistent(d);
    ASSERT_NE(d.Lookup(7), nullptr);
    EXPECT_EQ(*d.Lookup(7), 70);
    EXPECT_EQ(*d.Lookup(13), 130);
    EXPECT_EQ(d.Lookup(0), nullptr);
    // A key that was removed gives -1 from Find as well as null from Lookup.
    EXPECT_EQ(d.Find(0, slot), -1);
}

// After key 0 leaves slot 0, key 14 (also home 0) is placed there, in front of key 7 in slot 1.
// Key 7 is still found, and the home count of slot 0 stays 2.
TEST(Dict, ANewKeyTakesTheFreedHomeSlot)
{
    GDict<int32_t, int32_t> d;
    d.Set(0, 1);  // slot 0
    d.Set(7, 2);  // same home: slot 1
    d.Remove(0);
    d.Set(14, 3);  // same home again: the freed home slot
    int32_t slot;
    ASSERT_EQ(d.Find(14, slot), 0);
    EXPECT_EQ(slot, 0);
    ASSERT_EQ(d.Find(7, slot), 0);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(*d.Lookup(14), 3);
    ExpectConsistent(d);
}

// Removing every third key first leaves freed slots in the layout being copied. Copy construction,
// assignment and self-assignment must each reproduce the capacity and slot order, so the iterators
// over the original and the copy step in lockstep.
TEST(Dict, CopiesKeepTheLayoutAndIterateAlike)
{
    GDict<GBuffer, GBuffer> a;
    for (int i = 0; i < 40; ++i)
        a.Set(GBuffer(int32_t(i * 31)), GBuffer(int32_t(i)));
    for (int i = 0; i < 40; i += 3)
        a.Remove(GBuffer(int32_t(i * 31)));
    GDict<GBuffer, GBuffer> b(a);
    GDict<GBuffer, GBuffer> c;
    c.Set(GBuffer("x"), GBuffer("y"));
    c = a;
    // Self-assignment must leave the contents intact.
    c = c;
    for (auto* copy : {&b, &c}) {
        EXPECT_EQ(copy->GetCapacity(), a.GetCapacity());
        GDictIterator<GBuffer, GBuffer> ia(a), ic(*copy);
        GBuffer ka, va, kc, vc;
        int n = 0;
        while (ia.GetNext(ka, va)) {
            ASSERT_TRUE(ic.GetNext(kc, vc));
            EXPECT_EQ(ka, kc);
            EXPECT_EQ(va, vc);
            ++n;
        }
        EXPECT_FALSE(ic.GetNext(kc, vc));
        EXPECT_EQ(n, a.GetCount());
        ExpectConsistent(*copy);
    }
}

// Pairs come back in increasing slot order, which is checked by the slot Find reports for each key
// rising.
TEST(Dict, IterationVisitsEveryPairOnceInSlotOrder)
{
    GDict<int32_t, int32_t> d;
    for (int32_t k = 0; k < 30; ++k)
        d.Set(k * 5, k);
    GDictIterator<int32_t, int32_t> it(d);
    int32_t key, value, previousSlot = -1, n = 0;
    while (it.GetNext(key, value)) {
        EXPECT_EQ(value * 5, key);
        int32_t slot;
        d.Find(key, slot);
        EXPECT_GT(slot, previousSlot);
        previousSlot = slot;
        ++n;
    }
    EXPECT_EQ(n, 30);
    GDictIterator<int32_t, int32_t> values(d);
    int32_t sum = 0;
    while (values.GetNextValue(value))
        sum += value;
    // The values are 0 to 29, and their sum is 29 * 30 / 2 = 435.
    EXPECT_EQ(sum, 29 * 30 / 2);
    GDict<int32_t, int32_t> empty;
    GDictIterator<int32_t, int32_t> none(empty);
    // An iterator over an empty dictionary ends on its first call.
    EXPECT_FALSE(none.GetNext(key, value));
}

// DeleteAll deletes the pointed-to values and empties the dictionary, but keeps the capacity. It
// also zeroes every status word, clearing both the occupied flags and the home counts.
TEST(Dict, RemoveAllAndDeleteAll)
{
    GDict<int32_t, GTable<int32_t>*> d;
    for (int32_t k = 0; k < 10; ++k)
        d.Set(k, new GTable<int32_t>);
    const int32_t capacity = d.GetCapacity();
    d.DeleteAll();  // the sanitizer would see a leak
    EXPECT_EQ(d.GetCount(), 0);
    EXPECT_EQ(d.GetCapacity(), capacity);
    for (int32_t s = 0; s < capacity; ++s)
        EXPECT_EQ((DictProbe<int32_t, GTable<int32_t>*>::Status(d, s)), 0u);
    GDict<GBuffer, GTable<GBuffer>> nested;
    nested.Set(GBuffer("a"), GTable<GBuffer>());
    nested.Lookup(GBuffer("a"))->Append(GBuffer("inner"));
    // 21 keys pass both limits of 5 and 17, so at least two rehashes carry the inner table.
    for (int i = 0; i < 20; ++i)  // rehashes move the inner tables as bytes
        nested.Set(GBuffer(int32_t(i)), GTable<GBuffer>());
    ASSERT_EQ(nested.Lookup(GBuffer("a"))->GetCount(), 1);
    EXPECT_STREQ(static_cast<const char*>((*nested.Lookup(GBuffer("a")))[0]), "inner");
    nested.RemoveAll();
    EXPECT_EQ(nested.GetCount(), 0);
    EXPECT_EQ(nested.Lookup(GBuffer("a")), nullptr);
}

// A fixed-seed run of random operations against std::map, with the invariants
// checked after every step. Keys come from a small range so that homes collide
// and removals happen often.
TEST(Dict, RandomOperationsMatchAMapAndKeepTheInvariants)
{
    // The fixed seed makes every run, and any failing step, reproducible.
    std::mt19937 random(1234567u);
    GDict<int32_t, int32_t> dict;
    std::map<int32_t, int32_t> model;
    for (int step = 0; step < 10000; ++step) {
        // A growing key range lets the table pass several capacities.
        const int32_t range = 20 + step / 20;
        // At 7 slots every multiple of 7 has home 0, which forces long walks. The non-positive
        // multiples of -23 exercise unsigned homing.
        const int32_t key = int32_t(random() % uint32_t(range)) * (step % 2 ? 7 : -23);
        const int32_t value = int32_t(random());
        // Cases 0 and 1 make Set twice as likely as each other operation, so the table keeps
        // growing.
        switch (random() % 5) {
        case 0:
        case 1:
            dict.Set(key, value);
            model[key] = value;
            break;
        case 2:
            dict.Remove(key);
            model.erase(key);
            break;
        case 3: {
            int32_t slot;
            const int32_t home = dict.Find(key, slot);
            // RemoveAt needs the slot and home that Find reported, and it is called only when the
            // key is present.
            if (home >= 0)
                dict.RemoveAt(slot, home);
            model.erase(key);
            break;
        }
        default: {
            const int32_t* found = dict.Lookup(key);
            auto it = model.find(key);
            ASSERT_EQ(found != nullptr, it != model.end());
            if (found) {
                ASSERT_EQ(*found, it->second);
            }
        }
        }
        ASSERT_EQ(dict.GetCount(), int32_t(model.size()));
        ExpectConsistent(dict);
        // A failed ASSERT inside ExpectConsistent returns only from that helper, so this check
        // stops the loop and names the step.
        if (HasFatalFailure())
            FAIL() << "at step " << step;
    }
    for (const auto& [key, value] : model) {
        ASSERT_NE(dict.Lookup(key), nullptr);
        EXPECT_EQ(*dict.Lookup(key), value);
    }
    // The key range reaches 20 + 9999 / 20 = 519, which is enough live keys to pass capacity 67.
    EXPECT_GT(dict.GetCapacity(), 67);
}

TEST(Dict, RandomOperationsWithBufferKeysMatchAMap)
{
    std::mt19937 random(99u);
    GDict<GBuffer, GBuffer> dict;
    std::map<std::string, std::string> model;
    for (int step = 0; step < 10000; ++step) {
        // 300 names, so Set and Remove often hit the same key.
        const std::string key = "k" + std::to_string(random() % 300);
        // Lengths run from 0 to 39, so empty values are included.
        const std::string value = std::string(size_t(random() % 40), char('a' + step % 26));
        if (random() % 3) {
            dict.Set(GBuffer(key.c_str()), GBuffer(value.c_str()));
            model[key] = value;
        } else {
            dict.Remove(GBuffer(key.c_str()));
            model.erase(key);
        }
        ASSERT_EQ(dict.GetCount(), int32_t(model.size()));
        // The full check runs every 50 steps, because it walks every slot and every key.
        if (step % 50 == 0) {
            ExpectConsistent(dict);
            for (const auto& [k, v] : model)
                ASSERT_STREQ(static_cast<const char*>(*dict.Lookup(GBuffer(k.c_str()))), v.c_str());
        }
    }
    ExpectConsistent(dict);
}

}  // namespace
