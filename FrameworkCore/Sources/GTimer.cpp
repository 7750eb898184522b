/*
 * Measures elapsed seconds over one or more start/stop spans: mAccumulated sums the closed spans
 * and mStart marks the open one. mClock, when set, replaces the system clock.
 */
#include "GTimer.h"

#include <windows.h>

void GTimer::Start()
{
    if (mRunning)
        return;
    mRunning = true;
    mStart = GetCurrentSeconds();
}

void GTimer::Stop()
{
    if (!mRunning)
        return;
    mRunning = false;
    mAccumulated += GetCurrentSeconds() - mStart;
}

// Unlike Start, this discards earlier time and restarts even while running.
void GTimer::Restart()
{
    mAccumulated = 0;
    mRunning = true;
    mStart = GetCurrentSeconds();
}

void GTimer::Reset()
{
    mRunning = false;
    mAccumulated = 0;
}

double GTimer::GetElapsedSeconds() const
{
    // Example: 2 s accumulated and started at 10 s, read at 13 s, gives 5 s.
    return mRunning ? GetCurrentSeconds() + mAccumulated - mStart : mAccumulated;
}

double GTimer::GetCurrentSeconds() const
{
    if (mClock)
        return mClock();
    LARGE_INTEGER counter, frequency;
    // Without a usable performance counter, system time in 100-nanosecond intervals is used.
    if (QueryPerformanceCounter(&counter) && QueryPerformanceFrequency(&frequency) && frequency.QuadPart != 0)
        return double(counter.QuadPart) / double(frequency.QuadPart);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const ULONGLONG intervals = (ULONGLONG(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return double(intervals) / 10000000.0;
}
