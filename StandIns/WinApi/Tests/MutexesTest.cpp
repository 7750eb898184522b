// Named mutexes: ownership per thread with recursion, waits with and without
// a limit, release by a non-owner, and abandonment by a thread or a process
// that ended holding the mutex.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "KernelTestSupport.h"

namespace {

using namespace KernelTests;

// What another thread of this process gets from a wait of `milliseconds`,
// releasing what it acquired.
DWORD WaitOnOtherThread(HANDLE mutex, DWORD milliseconds)
{
    DWORD result = WAIT_FAILED;
    std::thread other([&] {
        result = WaitForSingleObject(mutex, milliseconds);
        if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
            ReleaseMutex(mutex);
    });
    other.join();
    return result;
}

TEST(Mutexes, CreateThenOpenGivesOneMutex)
{
    SetLastError(1234);
    const HANDLE created = CreateMutexA(nullptr, FALSE, "Global\\one");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const HANDLE again = CreateMutexA(nullptr, TRUE, "Global\\one");  // the owner flag is ignored now
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    const HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\one");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(WaitOnOtherThread(opened, 0), DWORD(WAIT_OBJECT_0));
    ASSERT_EQ(WaitForSingleObject(created, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitOnOtherThread(again, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(opened));  // any handle of the object releases it
    EXPECT_EQ(WaitOnOtherThread(again, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(opened);
    CloseHandle(again);
    CloseHandle(created);
}

TEST(Mutexes, OwnershipIsRecursivePerThread)
{
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "recursive");
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), DWORD(WAIT_OBJECT_0));
    ASSERT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitOnOtherThread(mutex, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    EXPECT_EQ(WaitOnOtherThread(mutex, 0), DWORD(WAIT_OBJECT_0));
    CloseHandle(mutex);
}

TEST(Mutexes, OnlyTheOwnerReleases)
{
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "owned");
    ASSERT_NE(mutex, nullptr);
    BOOL released = TRUE;
    DWORD error = 0;
    std::thread other([&] {
        released = ReleaseMutex(mutex);
        error = GetLastError();
    });
    other.join();
    EXPECT_FALSE(released);
    EXPECT_EQ(error, DWORD(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(mutex));  // the creating thread owned it from the start
}

TEST(Mutexes, ALimitedWaitEndsWithTimeout)
{
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "limited");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitOnOtherThread(mutex, 20), DWORD(WAIT_TIMEOUT));
    std::atomic<bool> waiting{false};
    DWORD result = WAIT_FAILED;
    std::thread other([&] {
        waiting = true;
        result = WaitForSingleObject(mutex, 60000);
        ReleaseMutex(mutex);
    });
    while (!waiting)
        std::this_thread::yield();
    ReleaseMutex(mutex);
    other.join();
    EXPECT_EQ(result, DWORD(WAIT_OBJECT_0));
    CloseHandle(mutex);
}

TEST(Mutexes, AThreadThatEndsHoldingAbandonsIt)
{
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "abandoned");
    ASSERT_NE(mutex, nullptr);
    std::thread holder([&] { WaitForSingleObject(mutex, INFINITE); });
    holder.join();
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), DWORD(WAIT_ABANDONED));
    // The new owner holds it once, and it works as before.
    EXPECT_EQ(WaitOnOtherThread(mutex, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitOnOtherThread(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Mutexes, AcrossProcessesAndAfterTheHolderWasKilled)
{
    Peer holder([](Peer& self) {
        const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\across");
        const DWORD first = WaitForSingleObject(mutex, INFINITE);
        const DWORD second = WaitForSingleObject(mutex, INFINITE);
        self.Send(first == WAIT_OBJECT_0 && second == WAIT_OBJECT_0 ? 'h' : 'x');
        self.Receive();
        ReleaseMutex(mutex);
        self.Send('1');
        self.Receive();  // killed here, still holding it once
    });
    ASSERT_EQ(holder.Receive(), 'h');
    const HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\across");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_TIMEOUT));
    ASSERT_EQ(holder.Ask('r'), '1');
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    holder.Kill();
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_ABANDONED));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Mutexes, TheInitialOwnerHoldsItBeforeAnybodyElseCan)
{
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, "Global\\initial");
    ASSERT_NE(mutex, nullptr);
    Peer other([](Peer& self) {
        const HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\initial");
        const DWORD now = WaitForSingleObject(mutex, 0);
        self.Send(now == WAIT_TIMEOUT ? 't' : 'x');
        const DWORD later = WaitForSingleObject(mutex, INFINITE);
        self.Send(later == WAIT_OBJECT_0 ? 'o' : 'x');
        ReleaseMutex(mutex);
        self.Receive();
    });
    EXPECT_EQ(other.Receive(), 't');
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(other.Receive(), 'o');
    CloseHandle(mutex);
}

TEST(Waits, OnlyWaitableHandlesAreWaitedOn)
{
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "notwaitable");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(WaitForSingleObject(mapping, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReleaseMutex(mapping));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(mapping);
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "closed");
    CloseHandle(mutex);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
