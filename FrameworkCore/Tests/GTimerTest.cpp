#include "GTimer.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The performance counter in seconds, read by the test around the timer's
// own readings. Sleeping bounds an interval from below only; a loaded
// machine may hold the process for any time between two steps, so the
// upper bounds are these outer readings, never a fixed allowance.
double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

TEST(GTimer, AddsUpTheIntervalsBetweenStartAndStop)
{
    GTimer timer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.GetElapsedSeconds(), 0.0);
    const double firstBefore = Now();
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    Sleep(40);
    timer.Stop();
    const double firstAfter = Now();
    const double first = timer.GetElapsedSeconds();
    EXPECT_GE(first, 0.040);
    EXPECT_LE(first, firstAfter - firstBefore);
    Sleep(60);  // stopped: not counted
    EXPECT_EQ(timer.GetElapsedSeconds(), first);
    const double secondBefore = Now();
    timer.Start();
    Sleep(80);
    timer.Start();  // running: nothing
    timer.Stop();
    timer.Stop();  // stopped: nothing
    const double secondAfter = Now();
    const double total = timer.GetElapsedSeconds();
    EXPECT_GE(total, first + 0.080);
    // Neither interval counted twice, nor the stopped time between them.
    EXPECT_LE(total, first + (secondAfter - secondBefore));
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
    const double before = Now();
    timer.Restart();
    EXPECT_TRUE(timer.IsRunning());
    const double elapsed = timer.GetElapsedSeconds();
    const double after = Now();
    // Only the time since the restart, however long the machine held the
    // process: the 300 ms counted before would show on top of it.
    EXPECT_LE(elapsed, after - before);
    EXPECT_GE(elapsed, 0.0);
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
