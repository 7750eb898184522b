// The framework's event: set, reset and waits in seconds, across threads.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "PWin32EventImp.h"
#include "PWin32SystemException.h"

class PWin32EventImpTestAccess {
public:
    static HANDLE Handle(const PWin32EventImp& event) { return event.mEvent; }
};

namespace {

TEST(PWin32EventImp, AWaitOnAnUnsetEventTimesOutNoEarlierThanAsked)
{
    PWin32EventImp event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(0.5));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(PWin32EventImp, StaysSetUntilReset)
{
    PWin32EventImp event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0.25));
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(PWin32EventImp, ASetFromAnotherThreadWakesAWaitingThread)
{
    PWin32EventImp event;
    bool woken = false;
    std::thread waiter([&] { woken = event.Wait(600); });
    std::thread setter([&] { event.Set(); });
    setter.join();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(PWin32EventImp, SecondsBecomeWholeMillisecondsBelowTheEndlessWait)
{
    const struct {
        double seconds;
        DWORD milliseconds;
    } cases[] = {
        {0.5, 500},
        {1.0, 1000},
        {0.0015, 1},
        {0.0009, 0},
        {0.0, 0},
        {-1.0, 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
        {4294967.2939, 4294967293u},
        {4294967.295, INFINITE - 1},
        {1e12, INFINITE - 1},
        {std::numeric_limits<double>::infinity(), INFINITE - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PWin32EventImp::Milliseconds(c.seconds), c.milliseconds) << c.seconds;
}

TEST(PWin32EventImp, AFailedWaitRaisesTheSystemError)
{
    PWin32EventImp event;
    ASSERT_TRUE(CloseHandle(PWin32EventImpTestAccess::Handle(event)));
    try {
        event.Wait(0);
        ADD_FAILURE() << "no exception";
    } catch (const PWin32SystemException& e) {
        EXPECT_EQ(e.GetSystemErrorCode(), ERROR_INVALID_HANDLE);
    }
    EXPECT_THROW(event.Set(), PWin32SystemException);
}

}  // namespace
