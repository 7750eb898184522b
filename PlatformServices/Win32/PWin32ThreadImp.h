#pragma once
#include <cstdint>

// The Windows side of the framework's threads: starting a detached thread of
// the C runtime on a function and its argument.
class PWin32ThreadImp {
public:
    // Starts a thread that calls function(data) and returns at once; nobody
    // waits for the thread. Throws GSimpleException 40253 (no resources or
    // thread limit), 40254 (invalid argument), 40255 (permission denied) or
    // 40256 (any other cause) when the thread cannot be started. An exception
    // that escapes function on the new thread goes to the error reporter (the
    // framework's handler gives its full description); the process goes on.
    static void BeginThread(void (*function)(void*), void* data);
    static uint32_t GetCurrentThreadId();

private:
    struct StartBlock;
    static void RunStartBlock(void* block);
    static void ReportEscapedException();
    // The error id for the C runtime's errno after a refused start.
    static int32_t StartErrorID(int error);

    friend class PWin32ThreadImpTestAccess;
};
