#pragma once
// The high-resolution performance counter: a monotonic clock in ticks of
// 100 ns (a frequency of 10,000,000), as on most Windows machines.
#include "wintypes.h"

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
