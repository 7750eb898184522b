#pragma once
// The sanitizer settings of the programs that start Qt (the Qt test mains and
// the host program), included by each program's main source once.
//
// Sanitizer builds: Qt's offscreen platform plugin never frees the screen and
// cursor it makes when the application starts. Those allocations are known by
// the Qt frame that makes the platform integration, which only a full (slow)
// unwind at allocation time records, so the leak check sees the whole stack.
// Leaks of our own code still fail the program.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QGuiApplicationPrivate::createPlatformIntegration\n";
}
