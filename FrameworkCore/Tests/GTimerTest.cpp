#include "GTimer.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Sleeping only bounds the elapsed time from below; the upper bounds are
// generous and only catch intervals counted twice or a clock in wrong units.
TEST(GTimer, AddsUpTheIntervalsBetweenStartAndStop)
{
    GTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    Sleep(40);
    timer.Stop();
    const double first = timer.GetElapsedSeconds();
    EXPECT_GE(first, 0.040);
    Sleep(60);  // stopped: not counted
    EXPECT_EQ(timer.GetElapsedSeconds(), first);
    timer.Start();
    Sleep(80);
    timer.Start();  // running: nothing
    timer.Stop();
    timer.Stop();  // stopped: nothing
    const double total = timer.GetElapsedSeconds();
    EXPECT_GE(total, first + 0.080);
    EXPECT_LT(total, first + 0.080 + 5.0);
    EXPECT_LT(total, 0.120 + 5.0);
    timer.Reset();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
}

TEST(GTimer, RunningTimerCountsTheOpenInterval)
{
    GTimer timer;
    timer.Start();
    Sleep(30);
    const double running = timer.GetElapsedSeconds();
    EXPECT_GE(running, 0.030);
    EXPECT_TRUE(timer.IsRunning());
    Sleep(10);
    EXPECT_GT(timer.GetElapsedSeconds(), running);
}

TEST(GTimer, RestartDropsTheTotal)
{
    GTimer timer;
    timer.Start();
    Sleep(300);
    timer.Stop();
    timer.Restart();
    EXPECT_TRUE(timer.IsRunning());
    // Just restarted: less than the 300 ms counted before.
    EXPECT_LT(timer.GetElapsedSeconds(), 0.300);
}

TEST(GTimer, EqualityComparesAllThreeFields)
{
    GTimer a, b;
    EXPECT_TRUE(a == b);
    a.Start();
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    a.Stop();
    EXPECT_FALSE(a == b);
    a.Reset();
    GTimer fresh;
    // Reset keeps the old start, so it is not a fresh timer.
    EXPECT_FALSE(a == fresh);
}

double sClockNow = 0;

TEST(GTimer, RunsOnAClockOfItsOwn)
{
    GTimer timer([] { return sClockNow; });
    sClockNow = 50;
    timer.Start();
    sClockNow = 52.5;
    EXPECT_EQ(timer.GetElapsedSeconds(), 2.5);
    timer.Stop();
    sClockNow = 60;
    EXPECT_EQ(timer.GetElapsedSeconds(), 2.5) << "stopped: the clock moves on unseen";
    timer.Start();
    sClockNow = 61;
    EXPECT_EQ(timer.GetElapsedSeconds(), 3.5);
    timer.Restart();
    sClockNow = 61.25;
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.25);
}

}  // namespace
