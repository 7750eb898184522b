// Unnamed events and waits on them.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Events, AManualResetEventStaysSetUntilReset)
{
    // Manual reset (TRUE), created clear (FALSE), with no name.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(event));
    // A manual-reset event stays set after a wait succeeds, so the INFINITE wait also returns at
    // once.
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Events, AnAutomaticEventLetsOneWaitThroughPerSet)
{
    // Automatic reset, created set: the first zero-timeout wait takes the signal and clears it, so
    // the second one times out.
    const HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    // Two sets in a row do not add up: the event holds one signal, so only one of the next two
    // waits succeeds.
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(Events, ATimedOutWaitLastsAtLeastItsTime)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // steady_clock does not jump with changes to the wall clock. The wait must last at least its
    // 120 milliseconds, with no bound on how much longer.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event, 120), DWORD(WAIT_TIMEOUT));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
    CloseHandle(event);
}

TEST(Events, ASetFromAnotherThreadWakesEveryWaiterOfAManualEvent)
{
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<int> woken{0};
    // The setter may run before either waiter starts waiting; a manual event stays set, so both
    // waits succeed in any order and woken reaches 2.
    std::thread first([&] { woken += WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0; });
    std::thread second([&] { woken += WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0; });
    std::thread setter([&] { SetEvent(event); });
    setter.join();
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
    CloseHandle(event);
}

TEST(Events, AnAutomaticEventWakesOneWaiterPerSet)
{
    const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<int> woken{0};
    auto wait = [&] { woken += WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0; };
    std::thread first(wait), second(wait);
    // The set may come before either thread waits; the automatic event keeps the signal until one
    // waiter takes it.
    SetEvent(event);
    // Spin until one waiter has the signal, so the zero-timeout wait below cannot race it.
    while (woken.load() < 1)
        std::this_thread::yield();
    // The one set was taken: a third wait finds the event clear.
    EXPECT_EQ(WaitForSingleObject(event, 0), DWORD(WAIT_TIMEOUT));
    // Releases the second waiter; without this set its INFINITE wait never ends and join hangs.
    SetEvent(event);
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
    CloseHandle(event);
}

TEST(Events, OnlyUnnamedEventsAndOnlyEventHandles)
{
    SetLastError(0);
    // Named events are refused with ERROR_CALL_NOT_IMPLEMENTED instead of being created.
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Local\\Named"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    // A file handle serves as a valid handle that is not an event; SetEvent and ResetEvent reject
    // it with ERROR_INVALID_HANDLE.
    const HANDLE file = CreateFileW(u"C:\\file.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(SetEvent(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(ResetEvent(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(file);
}

}  // namespace
