/*
 * Tests the two reference counts, the recursive mutex with its locker, the recursion lock, the
 * bool blocker, the scope guard base and the byte swaps. Tracked takes the count class as its base
 * and increments a caller's counter when it is destroyed, so one typed test runs against both
 * kinds of count. The thread tests start eight threads, join them all and then check exact totals,
 * which can only come out right if the counts and the mutex exclude one another.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "GBoolBlocker.h"
#include "GByteOrder.h"
#include "GMutexLocker.h"
#include "GRecursionLock.h"
#include "GRefCount.h"
#include "GThreadSafeRefCount.h"
#include "ScopeGuardImplBase.h"

namespace {

template <class Base>
struct Tracked : Base {
    // The counter is held by reference and has to outlive the object.
    explicit Tracked(int& deletions) : mDeletions(deletions) {}
    ~Tracked() override { ++mDeletions; }
    int& mDeletions;
};

template <class T>
class RefCountTest : public ::testing::Test {};
using CountKinds = ::testing::Types<GRefCount, GThreadSafeRefCount>;
// Each test in the suite runs once for each of the two count classes.
TYPED_TEST_SUITE(RefCountTest, CountKinds);

TYPED_TEST(RefCountTest, ReleaseOfLastReferenceDeletes)
{
    int deletions = 0;
    auto* once = new Tracked<TypeParam>(deletions);
    once->Acquire();
    // One Acquire and one Release delete the object, so a new object holds no reference.
    once->Release();
    EXPECT_EQ(deletions, 1);

    auto* twice = new Tracked<TypeParam>(deletions);
    twice->Acquire();
    twice->Acquire();
    twice->Release();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(twice->GetRefCount(), 1);
    twice->Release();
    EXPECT_EQ(deletions, 2);
}

TEST(ThreadSafeRefCount, CountsStayExactUnderThreads)
{
    int deletions = 0;
    auto* shared = new Tracked<GThreadSafeRefCount>(deletions);
    // This reference keeps the count at 1 or more while the threads run, so none of their Releases
    // can reach zero.
    shared->Acquire();  // the test's own reference
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([shared] {
            // 8 threads times 20000 pairs; any lost update would leave a count other than 1.
            for (int i = 0; i < 20000; ++i) {
                shared->Acquire();
                shared->Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
    EXPECT_EQ(deletions, 1);
}

TEST(MutexBase, ReentrantForTheHolderAndExclusiveAcrossThreads)
{
    GMutexBase<PWin32MutexImp> mutex;
    mutex.Lock();
    // The holder can lock again, which raises its hold to two.
    EXPECT_TRUE(mutex.TryToLock());  // re-entry by the holder
    bool other = true;
    // The thread is joined at once, so other is read only after it has been set.
    std::thread([&] { other = mutex.TryToLock(); }).join();
    EXPECT_FALSE(other);
    mutex.Unlock();
    std::thread([&] { other = mutex.TryToLock(); }).join();
    // One Unlock leaves one of the two holds, so other threads are still shut out.
    EXPECT_FALSE(other);  // still held once
    mutex.Unlock();
    std::thread([&] {
        other = mutex.TryToLock();
        if (other)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(other);
}

TEST(MutexBase, GuardsACounterAcrossThreads)
{
    GMutexBase<PWin32MutexImp> mutex;
    // 8 threads times 10000 increments give 80000 only if every increment is done under the mutex.
    long counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                GMutexLocker outer(mutex);
                GMutexLocker inner(mutex);  // recursive re-entry
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(MutexLocker, ReleasedEarlyUnlocksOnce)
{
    GMutexBase<PWin32MutexImp> mutex;
    {
        GMutexLocker locker(mutex);
        locker.ReleaseLock();
        // A second release must do nothing.
        locker.ReleaseLock();
        bool other = false;
        std::thread([&] {
            other = mutex.TryToLock();
            if (other)
                mutex.Unlock();
        }).join();
        EXPECT_TRUE(other);
        // Hold the lock ourselves: a second unlock by the locker's destructor
        // would release this hold and let the other thread in below.
        mutex.Lock();
    }
    bool other = true;
    std::thread([&] { other = mutex.TryToLock(); }).join();
    // Still held by the test, so the locker's destructor did not unlock a second time.
    EXPECT_FALSE(other);
    mutex.Unlock();
}

TEST(RecursionLock, CounterStartingAtOneAdmitsOneEntry)
{
    int32_t counter = 1;
    {
        GRecursionLock first(counter);
        // With the counter at 1, the first lock is open and the nested one is closed.
        EXPECT_TRUE(first.IsOpen());
        EXPECT_FALSE(first.IsClosed());
        {
            GRecursionLock second(counter);
            EXPECT_TRUE(second.IsClosed());
            EXPECT_FALSE(second.IsOpen());
        }
        EXPECT_TRUE(first.IsOpen());
    }
    // Both locks restore the counter when destroyed.
    EXPECT_EQ(counter, 1);

    int32_t twoLevels = 2;
    GRecursionLock a(twoLevels);
    GRecursionLock b(twoLevels);
    EXPECT_TRUE(b.IsOpen());
    GRecursionLock c(twoLevels);
    // A counter of 2 admits two levels, and the third is closed.
    EXPECT_TRUE(c.IsClosed());
}

TEST(BoolBlocker, SetsForTheScopeAndRestores)
{
    // Both start values are tried, so the flag is restored and not just cleared.
    for (bool initial : {false, true}) {
        bool flag = initial;
        {
            GBoolBlocker blocker(flag);
            EXPECT_TRUE(flag);
        }
        EXPECT_EQ(flag, initial);
    }
}

struct CountingGuard : ScopeGuardImplBase {
    explicit CountingGuard(int& acted) : mActed(&acted) {}
    CountingGuard(const CountingGuard&) = default;
    // Acts only if not dismissed; the defaulted copy uses the base's copy, which dismisses the
    // source.
    ~CountingGuard()
    {
        if (!IsDismissed())
            ++*mActed;
    }
    int* mActed;
};

TEST(ScopeGuardBase, CopyTakesOverAndSourceIsDismissed)
{
    int acted = 0;
    {
        CountingGuard source(acted);
        CountingGuard copy(source);
        EXPECT_TRUE(source.IsDismissed());
        EXPECT_FALSE(copy.IsDismissed());
    }
    EXPECT_EQ(acted, 1);
    {
        const CountingGuard dismissed(acted);
        // Dismiss works on a const guard.
        dismissed.Dismiss();
    }
    EXPECT_EQ(acted, 1);
}

TEST(ByteOrder, SwapsReverseBytes)
{
    // The bytes are reversed: 0x12 0x34 becomes 0x34 0x12, and swapping twice gives the value
    // back.
    EXPECT_EQ(GSwapBytes16(0x1234), 0x3412);
    EXPECT_EQ(GSwapBytes32(0x12345678u), 0x78563412u);
    EXPECT_EQ(GSwapBytes32(GSwapBytes32(0xA1B2C3D4u)), 0xA1B2C3D4u);
}

}  // namespace
