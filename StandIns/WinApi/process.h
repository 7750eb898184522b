#pragma once
// The C runtime's thread start.
#include <cstdint>

// Starts a detached thread that calls start(argument); a stack size of 0 takes
// the default, a smaller one than the system allows is rounded up. Returns a
// value other than -1 that identifies the thread (it is not a handle to close).
// On failure returns (uintptr_t)-1 with errno: EAGAIN when the system lacks the
// resources or the thread limit is reached, EINVAL for a null function or a
// stack size the system refuses, EACCES when thread creation is not permitted.
uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument);
