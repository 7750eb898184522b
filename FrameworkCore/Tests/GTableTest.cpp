/*
 * Tests GTable, a growable array, and GTableIterator, which walks a table while the table is
 * edited. Counted keeps a count of its live instances, so copies, removals and deletions show any
 * lost or doubled destruction, and GBuffer elements check that held strings are copied correctly.
 * The iterator tests edit the table inside the walk and check which elements are visited, the
 * state reported after the current element goes, and Find's preference for the element under a
 * live iterator. Two seeded random tests compare the table against models kept in std::set and
 * std::vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GTable.h"
#include "GTableIterator.h"

namespace {

// An element that counts its live copies, so that a lost or doubled
// destruction shows.
struct Counted {
    // Instances constructed minus instances destroyed; tests reset it to 0 before use.
    static int sAlive;
    int value;
    Counted(int v = 0) : value(v) { ++sAlive; }
    Counted(const Counted& o) : value(o.value) { ++sAlive; }
    // Assignment copies the value and leaves the counter alone, since no instance is made or
    // destroyed.
    Counted& operator=(const Counted&) = default;
    ~Counted() { --sAlive; }
    bool operator==(const Counted& o) const { return value == o.value; }
};
int Counted::sAlive = 0;

}  // namespace

// Marks Counted as relocatable for GIsRelocatable, the way the checks below show for GBuffer.
G_DECLARE_RELOCATABLE(Counted);

namespace {

static_assert(GIsRelocatable<int>::value, "numbers move as bytes");
static_assert(GIsRelocatable<GBuffer>::value, "buffers are declared relocatable");
static_assert(GIsRelocatable<GTable<GBuffer>>::value, "tables of buffers too");
// std::string and std::map must not be reported as relocatable.
static_assert(!GIsRelocatable<std::string>::value, "std::string may point into itself");
static_assert(!GIsRelocatable<std::map<int, int>>::value, "std::map holds a pointer to its header");

// Copies the live elements into a vector so that EXPECT_EQ can compare whole contents.
std::vector<int> Values(const GTable<int>& t)
{
    return std::vector<int>(t.GetData(), t.GetData() + t.GetCount());
}

TEST(Table, CapacityDoublesFromTwoAndArrayAppendsGrowOnce)
{
    GTable<int> t;
    EXPECT_EQ(t.GetAllocation(), 0);
    EXPECT_EQ(t.GetData(), nullptr);
    std::vector<int> capacities;
    // One-by-one appends start at capacity 2 and double when full: 2 for up to 2 elements, 4 for
    // up to 4, 8 for up to 8, then 16.
    for (int i = 0; i < 9; ++i) {
        t.Append(i);
        capacities.push_back(t.GetAllocation());
    }
    EXPECT_EQ(capacities, (std::vector<int>{2, 2, 4, 4, 8, 8, 8, 8, 16}));

    const int many[40] = {};
    t.Append(many, 40);  // 9 + 40 > 2 * 16
    EXPECT_EQ(t.GetAllocation(), 49);
    t.Append(many, 3);  // twice 49 beats 52
    EXPECT_EQ(t.GetAllocation(), 98);

    GTable<int> s;
    // SetAllocation grows to a larger request but ignores a smaller one, and RemoveAll keeps the
    // storage.
    s.SetAllocation(5);
    EXPECT_EQ(s.GetAllocation(), 5);
    s.SetAllocation(3);
    EXPECT_EQ(s.GetAllocation(), 5) << "tables never shrink";
    s.RemoveAll();
    EXPECT_EQ(s.GetAllocation(), 5);
}

TEST(Table, InsertRemoveFindAndUnique)
{
    GTable<int> t;
    for (int v : {10, 20, 30})
        t.Append(v);
    // Insert returns the inserted element. 15 goes before 20 at index 1, 5 goes to the front, and
    // index 5 equals the count, so 35 is appended.
    EXPECT_EQ(t.Insert(1, 15), 15);
    EXPECT_EQ(t.Insert(0, 5), 5);
    EXPECT_EQ(t.Insert(5, 35), 35);
    EXPECT_EQ(Values(t), (std::vector<int>{5, 10, 15, 20, 30, 35}));
    // Removes 15 by position, then the first 30 by value.
    t.RemoveAt(2);
    t.Remove(30);
    t.Remove(99);  // absent: nothing
    EXPECT_EQ(Values(t), (std::vector<int>{5, 10, 20, 35}));
    EXPECT_EQ(t.Find(20), 2);
    EXPECT_EQ(t.Find(21), -1);
    // AddUnique leaves the present 10 alone and appends the absent 11 at the end.
    t.AddUnique(10);
    t.AddUnique(11);
    EXPECT_EQ(Values(t), (std::vector<int>{5, 10, 20, 35, 11}));
}

// Each source is an element of the same table, so it must be copied before growth or a shift moves
// it.
TEST(Table, InsertingAnElementOfTheTableItselfCopiesTheRightOne)
{
    GTable<GBuffer> t;
    t.Append(GBuffer("first"));
    t.Append(GBuffer("second"));  // full at capacity 2
    t.Append(t[0]);               // grows while the item lies in the old array
    // t[1] is "second"; after the insert the table is second, first, second, first.
    t.Insert(0, t[1]);            // the item moves up with the tail
    // Appends the table's own four elements, making eight.
    t.Append(t.GetData(), t.GetCount());
    const char* expected[] = {"second", "first", "second", "first",
                              "second", "first", "second", "first"};
    ASSERT_EQ(t.GetCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(static_cast<const char*>(t[i]), expected[i]) << i;
}

TEST(Table, CopiesAndAssignmentCopyEveryElement)
{
    // Resets the shared counter, since other tests also create Counted values.
    Counted::sAlive = 0;
    {
        GTable<Counted> a;
        for (int i = 0; i < 5; ++i)
            a.Append(Counted(i));
        GTable<Counted> b(a);
        // The temporaries are gone, leaving 5 in a and 5 copies in b.
        EXPECT_EQ(Counted::sAlive, 10);
        GTable<Counted> c;
        c.Append(Counted(42));
        // Replacing c's single 42 with copies of a's five gives 15; the self-assignment after it
        // must leave the count unchanged.
        c = a;
        c = c;
        EXPECT_EQ(c.GetCount(), 5);
        EXPECT_EQ(c[4].value, 4);
        EXPECT_EQ(Counted::sAlive, 15);
        // Removing one element destroys exactly one instance.
        b.RemoveAt(0);
        EXPECT_EQ(Counted::sAlive, 14);
    }
    // All three tables destroyed every element at scope end.
    EXPECT_EQ(Counted::sAlive, 0);
}

TEST(Table, DeleteAllDeletesThePointedToObjectsLastFirst)
{
    Counted::sAlive = 0;
    GTable<Counted*> t;
    for (int i = 0; i < 4; ++i)
        t.Append(new Counted(i));
    // The walk has begun before DeleteAll, so the iterator must report no more elements
    // afterwards.
    GTableIterator it(t);
    ASSERT_TRUE(it.Next());
    // Deletes each pointed-to Counted and empties the table.
    t.DeleteAll();
    EXPECT_EQ(Counted::sAlive, 0);
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_FALSE(it.Next());
}

// Removing the current element must not make the following Next skip an element or repeat one, in
// either direction.
TEST(TableIterator, ForwardAndBackwardWalksThatRemoveTheCurrentElementVisitAllOnce)
{
    for (const bool backward : {false, true}) {
        GTable<int> t;
        for (int i = 0; i < 10; ++i)
            t.Append(i);
        std::vector<int> visited;
        GTableIterator it(t, backward);
        while (it.Next()) {
            const int v = t[it.GetIndex()];
            visited.push_back(v);
            // Keeps the multiples of 3 and removes every other element from under the iterator.
            if (v % 3 != 0)
                t.RemoveAt(it.GetIndex());
            else
                EXPECT_EQ(it.GetState(), GTableIterator::cNormal);
        }
        std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        if (backward)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(visited, expected) << (backward ? "backward" : "forward");
        EXPECT_EQ(Values(t), (std::vector<int>{0, 3, 6, 9}));
    }
}

TEST(TableIterator, InsertingWhereTheCurrentElementWasRemovedIsNotVisited)
{
    for (const bool backward : {false, true}) {
        GTable<int> t;
        for (int i = 0; i < 5; ++i)
            t.Append(i * 10);
        std::vector<int> visited;
        GTableIterator it(t, backward);
        while (it.Next()) {
            const int index = it.GetIndex();
            const int v = t[index];
            visited.push_back(v);
            // After its element is removed, the iterator reports cRemoved, and an insert at that
            // same index fills the gap without being visited.
            if (v == 20) {
                t.RemoveAt(index);
                EXPECT_EQ(it.GetState(), GTableIterator::cRemoved);
                t.Insert(index, 21);  // into the gap the iterator stands in
            }
        }
        std::vector<int> expected{0, 10, 20, 30, 40};
        if (backward)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(visited, expected) << (backward ? "backward" : "forward");
        EXPECT_EQ(Values(t), (std::vector<int>{0, 10, 21, 30, 40}));
    }
}

// At element 1 (index 1), inserting at 0 moves the iterator to index 2. An insert at the current
// index goes before it and is skipped, while the inserts right after it and at the end are
// visited.
TEST(TableIterator, ElementsInsertedAheadAreVisitedAndBehindAreNot)
{
    GTable<int> t;
    for (int i = 0; i < 4; ++i)
        t.Append(i);
    std::vector<int> visited;
    GTableIterator it(t);
    while (it.Next()) {
        const int v = t[it.GetIndex()];
        visited.push_back(v);
        if (v == 1) {
            t.Insert(0, 100);                  // behind
            t.Insert(it.GetIndex(), 101);      // at the current position: behind it
            t.Insert(it.GetIndex() + 1, 102);  // right after: ahead
            t.Append(103);                     // ahead
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 102, 2, 3, 103}));
}

// Find returns the first match unless a live iterator stands on a matching element.
TEST(TableIterator, FindPrefersTheElementUnderALiveIterator)
{
    GTable<int> t;
    for (int v : {7, 5, 7, 5, 7})
        t.Append(v);
    EXPECT_EQ(t.Find(5), 1);
    GTableIterator it(t);
    for (int i = 0; i < 4; ++i)
        it.Next();
    ASSERT_EQ(it.GetIndex(), 3);
    // it stands on the 5 at index 3, so Find(5) returns 3 rather than 1.
    EXPECT_EQ(t.Find(5), 3);
    EXPECT_EQ(t.Find(7), 0);  // the iterator's element differs
    {
        GTableIterator newer(t);
        newer.Next();
        newer.Next();
        newer.Next();  // index 2, a 7
        // With two iterators, newer on a 7 and it on a 5, each value is found at the iterator that
        // holds it.
        EXPECT_EQ(t.Find(7), 2);
        EXPECT_EQ(t.Find(5), 3);
    }
    // The removal takes the 5 under the iterator at index 3, not the first 5 at index 1.
    t.Remove(5);  // the current element goes
    EXPECT_EQ(Values(t), (std::vector<int>{7, 5, 7, 7}));
    EXPECT_EQ(t.Find(5), 1) << "a removed iterator is not tried";
}

// Deleting the table under a started iterator must leave the iterator cInvalid with index -1, and
// Next then returns false.
TEST(TableIterator, ATableDestroyedDuringAWalkLeavesTheIteratorInvalid)
{
    auto* t = new GTable<int>;
    t->Append(1);
    t->Append(2);
    GTableIterator it(*t);
    ASSERT_TRUE(it.Next());
    delete t;
    EXPECT_EQ(it.GetState(), GTableIterator::cInvalid);
    EXPECT_EQ(it.GetIndex(), -1);
    EXPECT_FALSE(it.Next());
    // Its destructor touches nothing (the sanitizer would see it).
}

TEST(TableIterator, RemoveAllEndsEveryWalk)
{
    GTable<int> t;
    for (int i = 0; i < 6; ++i)
        t.Append(i);
    // Two of the iterators have started and two have not; RemoveAll must end all four walks.
    GTableIterator forward(t), backward(t, true), fresh(t), freshBack(t, true);
    forward.Next();
    forward.Next();
    backward.Next();
    t.RemoveAll();
    EXPECT_FALSE(forward.Next());
    EXPECT_FALSE(backward.Next());
    EXPECT_FALSE(fresh.Next());
    EXPECT_FALSE(freshBack.Next());
    // The element appended after the clear is not visited by the backward walk that has already
    // ended.
    t.Append(9);  // a new element after the end of those walks
    EXPECT_FALSE(freshBack.Next());
}

// Random edits during forward walks, with unique values: an element present
// from the walk's start to its end is visited exactly once, no element twice,
// and one inserted ahead of the iterator is visited when it survives.
TEST(TableIterator, LiveWalksSurviveRandomEditsAgainstAModel)
{
    // A fixed seed keeps the sequence of edits repeatable.
    std::mt19937 random(20240611u);
    GTable<Counted> table;
    Counted::sAlive = 0;
    int next = 0;
    // next only grows, so values are unique and the sets keyed by value identify single elements.
    for (int i = 0; i < 40; ++i)
        table.Append(Counted(next++));
    int operations = 0;
    while (operations < 10000) {
        // For each walk these hold the values present at its start, the values removed, the values
        // inserted ahead of the iterator and the values visited.
        std::set<int> atStart, removed, insertedAhead, visited;
        for (int i = 0; i < table.GetCount(); ++i)
            atStart.insert(table[i].value);
        GTableIterator it(table, false);
        bool duplicateVisit = false;
        int walkSteps = 0;
        while (it.Next()) {
            // Stops an endless walk instead of hanging.
            ASSERT_LT(++walkSteps, 100000) << "count " << table.GetCount() << " index " << it.GetIndex();
            const int current = table[it.GetIndex()].value;
            duplicateVisit |= !visited.insert(current).second;
            // Makes 0 to 2 random edits after each visit, each counted toward the 10000-operation
            // limit.
            for (int k = int(random() % 3); k > 0; --k, ++operations) {
                const int count = table.GetCount();
                switch (random() % 4) {
                case 0:
                case 1: {  // insert anywhere
                    const int at = int(random() % uint32_t(count + 1));
                    // In cNormal an insert after the current index is ahead of the iterator; in
                    // the removed state only positions past index + 1 are counted as ahead.
                    const bool ahead = it.GetState() == GTableIterator::cNormal ? at > it.GetIndex()
                                                                                : at > it.GetIndex() + 1;
                    table.Insert(at, Counted(next));
                    if (ahead)
                        insertedAhead.insert(next);
                    ++next;
                    break;
                }
                case 2:  // remove anywhere
                    if (count > 0) {
                        const int at = int(random() % uint32_t(count));
                        removed.insert(table[at].value);
                        table.RemoveAt(at);
                    }
                    break;
                // Values are unique, so removing by value takes exactly the current element; this
                // is tried only while the iterator still stands on one.
                default:  // remove the current element by value
                    if (it.GetState() == GTableIterator::cNormal) {
                        removed.insert(current);
                        table.Remove(Counted(current));
                    }
                    break;
                }
                // Once the temporaries are gone, every live Counted sits in the table, so the
                // counter equals the count.
                ASSERT_EQ(Counted::sAlive, table.GetCount());
            }
        }
        EXPECT_FALSE(duplicateVisit);
        // Every element present at the walk's start and never removed must have been visited.
        for (int v : atStart) {
            if (!removed.count(v)) {
                ASSERT_TRUE(visited.count(v)) << "element " << v << " was skipped";
            }
        }
        for (int v : insertedAhead) {
            if (!removed.count(v)) {
                ASSERT_TRUE(visited.count(v)) << "element " << v << " inserted ahead was skipped";
            }
        }
        // Keeps the table between 20 and 60 elements between walks, so that walks neither grow
        // long nor run empty.
        while (table.GetCount() > 60)
            table.RemoveAt(int(random() % uint32_t(table.GetCount())));
        while (table.GetCount() < 20)
            table.Append(Counted(next++));
    }
}

TEST(Table, RandomOperationsMatchAVector)
{
    std::mt19937 random(77u);
    GTable<GBuffer> table;
    std::vector<std::string> model;
    for (int step = 0; step < 10000; ++step) {
        // Values are the strings "0" to "49", so duplicates occur and Remove, AddUnique and Find
        // meet both present and absent values.
        const std::string value = std::to_string(random() % 50);
        const int count = int(model.size());
        switch (random() % 6) {
        case 0:
            table.Append(GBuffer(value.c_str()));
            model.push_back(value);
            break;
        case 1: {
            const int at = int(random() % uint32_t(count + 1));
            table.Insert(at, GBuffer(value.c_str()));
            model.insert(model.begin() + at, value);
            break;
        }
        case 2:
            if (count > 0) {
                const int at = int(random() % uint32_t(count));
                table.RemoveAt(at);
                model.erase(model.begin() + at);
            }
            break;
        // Remove deletes only the first match and does nothing when the value is absent, like
        // erasing std::find's result from the model.
        case 3: {
            table.Remove(GBuffer(value.c_str()));
            auto found = std::find(model.begin(), model.end(), value);
            if (found != model.end())
                model.erase(found);
            break;
        }
        case 4: {
            table.AddUnique(GBuffer(value.c_str()));
            if (std::find(model.begin(), model.end(), value) == model.end())
                model.push_back(value);
            break;
        }
        // With no live iterator, Find returns the first match, the index std::find gives, or -1
        // when the value is absent.
        default: {
            auto found = std::find(model.begin(), model.end(), value);
            ASSERT_EQ(table.Find(GBuffer(value.c_str())),
                      found == model.end() ? -1 : int(found - model.begin()));
        }
        }
        // After every step the count must match, the capacity must cover it, and each element's
        // text must equal the model's.
        ASSERT_EQ(table.GetCount(), int(model.size()));
        ASSERT_LE(table.GetCount(), table.GetAllocation());
        for (int i = 0; i < table.GetCount(); ++i)
            ASSERT_STREQ(static_cast<const char*>(table[i]), model[size_t(i)].c_str()) << "step " << step;
    }
}

}  // namespace
