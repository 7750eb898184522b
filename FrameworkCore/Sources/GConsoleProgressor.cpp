#include "GConsoleProgressor.h"

#include <cstdio>

void GConsoleProgressor::ValueChangedSelf()
{
    const int32_t maximum = GetMaximum();
    if (maximum <= 0)
        return;
    const int percent = int(double(GetValue()) * 100.0 / double(maximum));
    std::printf("%3d%%\b\b\b\b", percent);
    // No line end ever comes: without a flush nothing would show.
    std::fflush(stdout);
}
