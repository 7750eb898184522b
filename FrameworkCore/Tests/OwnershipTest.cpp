/*
 * Tests the ownership helpers: a counting smart pointer, an auto pointer that hands ownership
 * over, a holder over an object that carries its own thread-safe count, array and plain holders,
 * and the object and function scope guards. Tracked and Counted increment static counters in their
 * destructors, and each test resets them at its start, so the expectations are totals of
 * deletions. Scope ends are placed so that each expectation falls just before or just after a
 * holder is destroyed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "GArrayHolder.h"
#include "GAutoPtr.h"
#include "GFunctionScopeGuard.h"
#include "GObjectScopeGuard.h"
#include "GPlainObjectHolder.h"
#include "GSharedObject.h"
#include "GSmartPtr.h"
#include "GTable.h"
#include "GThreadSafeRefCount.h"

namespace {

struct Tracked {
    static int sDeleted;
    int value = 0;
    ~Tracked() { ++sDeleted; }
};
int Tracked::sDeleted = 0;

struct Counted : GThreadSafeRefCount {
    static int sDeleted;
    ~Counted() override { ++sDeleted; }
};
int Counted::sDeleted = 0;

TEST(SmartPtr, TheLastHolderDeletesTheObject)
{
    Tracked::sDeleted = 0;
    {
        GSmartPtr<Tracked> a(new Tracked);
        EXPECT_EQ(a.GetRefCount(), 1);
        {
            GSmartPtr<Tracked> b(a);
            GSmartPtr<Tracked> c;
            c = b;
            EXPECT_EQ(a.GetRefCount(), 3);
            EXPECT_EQ(c.Get(), a.Get());
            EXPECT_TRUE(c == a);
        }
        EXPECT_EQ(Tracked::sDeleted, 0);
        // Assigning a pointer to itself leaves the count at 1, so the object is neither released
        // nor deleted.
        a = a;
        EXPECT_EQ(a.GetRefCount(), 1);
        a = GSmartPtr<Tracked>(new Tracked);  // the first object goes
        EXPECT_EQ(Tracked::sDeleted, 1);
    }
    EXPECT_EQ(Tracked::sDeleted, 2);
    GSmartPtr<Tracked> null(nullptr);
    EXPECT_TRUE(null.IsNull());
    // A null pointer reports a count of 0.
    EXPECT_EQ(null.GetRefCount(), 0);
}

TEST(SmartPtr, TablesOfSmartPointersMoveThemAsBytes)
{
    Tracked::sDeleted = 0;
    {
        GTable<GSmartPtr<Tracked>> table;
        for (int i = 0; i < 50; ++i) {
            GSmartPtr<Tracked> p(new Tracked);
            p->value = i;
            // Each object is inserted at the front, so index 0 holds the last one, valued 49.
            table.Insert(0, p);
        }
        EXPECT_EQ(table[0]->value, 49);
        // Once the local p is gone, the table holds the only reference to the first object
        // inserted.
        EXPECT_EQ(table[49].GetRefCount(), 1);
        // Removing an element deletes exactly one object.
        table.RemoveAt(10);
        EXPECT_EQ(Tracked::sDeleted, 1);
    }
    EXPECT_EQ(Tracked::sDeleted, 50);
}

TEST(AutoPtr, AssignmentTransfersOwnership)
{
    Tracked::sDeleted = 0;
    {
        GAutoPtr<Tracked> a(new Tracked);
        GAutoPtr<Tracked> b(new Tracked);
        Tracked* first = a.Get();
        b = a;  // different objects: b's goes, b takes a's
        EXPECT_EQ(Tracked::sDeleted, 1);
        EXPECT_EQ(b.Get(), first);
        EXPECT_TRUE(b.Owns());
        EXPECT_FALSE(a.Owns());
        EXPECT_EQ(a.Get(), first) << "the source keeps the pointer";

        a = b;  // same object, b owns: a takes ownership
        EXPECT_TRUE(a.Owns());
        EXPECT_FALSE(b.Owns());
        b = a;
        EXPECT_TRUE(b.Owns());
        // b = b changes nothing; a = b then hands ownership to a, as in the earlier assignment of
        // the same object.
        a = b = b;  // to itself: nothing changes
        EXPECT_TRUE(a.Owns());
        EXPECT_FALSE(b.Owns());
        a = a;
        EXPECT_TRUE(a.Owns());
        EXPECT_EQ(a.Get(), first);

        // Copy construction moves ownership just as assignment does, and deletes nothing.
        GAutoPtr<Tracked> c(a);  // copying transfers too
        EXPECT_TRUE(c.Owns());
        EXPECT_FALSE(a.Owns());
        EXPECT_EQ(Tracked::sDeleted, 1);
    }
    EXPECT_EQ(Tracked::sDeleted, 2) << "deleted once, by its last owner";
}

TEST(AutoPtr, AnAssignmentFromANonOwnerLeavesTheTargetNotOwning)
{
    Tracked::sDeleted = 0;
    Tracked object;
    {
        GAutoPtr<Tracked> owner(new Tracked);
        GAutoPtr<Tracked> borrowed(&object);
        // Release gives up ownership without deleting, so the stack object is never deleted.
        borrowed.Release();
        // Assigning from a non-owner still deletes the owner's previous object, and the target
        // ends up holding the borrowed pointer without owning it.
        owner = borrowed;
        EXPECT_EQ(Tracked::sDeleted, 1);
        EXPECT_FALSE(owner.Owns());
        EXPECT_EQ(owner.Get(), &object);
    }
    EXPECT_EQ(Tracked::sDeleted, 1);
}

TEST(SharedObject, HoldsOneReferenceAndSurvivesSelfAssignment)
{
    Counted::sDeleted = 0;
    Counted* object = new Counted;
    {
        // The count lives in the object itself, so the holder raises it from 0 to 1.
        GSharedObject<Counted> a(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        GSharedObject<Counted> b(a);
        EXPECT_EQ(object->GetRefCount(), 2);
        a = object;  // the held object again: acquired before released
        a = a;
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_EQ(Counted::sDeleted, 0);
        // Assigning null releases only b's reference.
        b = nullptr;
        EXPECT_EQ(object->GetRefCount(), 1);
    }
    EXPECT_EQ(Counted::sDeleted, 1);
}

TEST(Holders, FreeWhatTheyOwnOnly)
{
    Tracked::sDeleted = 0;
    {
        // The holder frees with the array form, so all three destructors run.
        GArrayHolder<Tracked> array(new Tracked[3]);
        array[1].value = 5;
        EXPECT_EQ(array.Get()[1].value, 5);
    }
    EXPECT_EQ(Tracked::sDeleted, 3);
    Tracked* kept = new Tracked[2];
    {
        GArrayHolder<Tracked> array(kept);
        // After Release nothing is freed, so the test deletes the array itself.
        array.Release();
    }
    EXPECT_EQ(Tracked::sDeleted, 3);
    delete[] kept;

    {
        GPlainObjectHolder<int> plain(new int(7));
        EXPECT_EQ(*plain.Get(), 7);
    }  // the sanitizer would see a leak
}

struct Closable {
    int closes = 0;
    void Close() { ++closes; }
    // Always throws; used to show that a guard does not let an exception escape its destructor.
    int Fail() { throw std::runtime_error("close failed"); }
};

int gClosedHandle = 0;
void CloseHandleLike(int handle)
{
    gClosedHandle = handle;
}
void Throwing(int)
{
    throw std::runtime_error("no");
}

TEST(ScopeGuards, ActAtScopeEndUnlessDismissedAndSwallowExceptions)
{
    Closable file;
    {
        auto guard = MakeObjectGuard(file, &Closable::Close);
    }
    EXPECT_EQ(file.closes, 1);
    {
        auto guard = MakeObjectGuard(file, &Closable::Close);
        guard.Dismiss();
    }
    EXPECT_EQ(file.closes, 1);
    EXPECT_NO_THROW({ auto guard = MakeObjectGuard(file, &Closable::Fail); });

    {
        // The temporary bound to a const reference lives until the end of this block, and then its
        // full destructor runs, which makes the call.
        const ScopeGuardImplBase& guard = MakeFunctionGuard(CloseHandleLike, 42);
        (void)guard;
    }
    EXPECT_EQ(gClosedHandle, 42);
    EXPECT_NO_THROW({ auto guard = MakeFunctionGuard(Throwing, 1); });

    // A copy takes over the duty: exactly one acts.
    {
        auto first = MakeObjectGuard(file, &Closable::Close);
        // The copy takes over the duty and the source becomes dismissed, so only one close
        // happens.
        auto second(first);
        EXPECT_TRUE(first.IsDismissed());
        EXPECT_FALSE(second.IsDismissed());
    }
    EXPECT_EQ(file.closes, 2);
}

}  // namespace
