#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// 11,644,473,600 seconds lie between 1 January 1601 and 1 January 1970.
TEST(Clocks, SystemTimeCountsFrom1601)
{
    // time() reads the kernel's coarse clock, which may lag the precise one
    // by a tick: read the precise clock on both sides.
    timespec before, after;
    clock_gettime(CLOCK_REALTIME, &before);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    clock_gettime(CLOCK_REALTIME, &after);
    const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    const int64_t unixSeconds = int64_t(ticks / 10000000u) - 11644473600LL;
    EXPECT_GE(unixSeconds, int64_t(before.tv_sec));
    EXPECT_LE(unixSeconds, int64_t(after.tv_sec));
}

TEST(Clocks, PerformanceCounterRunsAtItsFrequency)
{
    LARGE_INTEGER frequency, first, second;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 10000000);
    ASSERT_TRUE(QueryPerformanceCounter(&first));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&second));
    // A sleep of 20 ms is at least 200,000 ticks of 100 ns.
    EXPECT_GE(second.QuadPart - first.QuadPart, 200000);
}

}  // namespace
