// The system time and the performance counter.
#include <windows.h>

#include <cerrno>
#include <ctime>

#include "StandInFiles.h"

namespace {

constexpr LONGLONG kCounterFrequency = 10000000;  // ticks of 100 ns

}  // namespace

void GetSystemTimeAsFileTime(LPFILETIME systemTime)
{
    *systemTime = StandIn::ToFileTimeStruct(StandIn::FileTimeNow());
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return StandIn::FailWithErrno(errno), FALSE;
    count->QuadPart = LONGLONG(now.tv_sec) * kCounterFrequency + now.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}
