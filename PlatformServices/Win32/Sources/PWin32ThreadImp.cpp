#include "PWin32ThreadImp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <process.h>
#include <windows.h>

#include "GSimpleException.h"

struct PWin32ThreadImp::StartBlock {
    void (*function)(void*);
    void* data;
};

void PWin32ThreadImp::BeginThread(void (*function)(void*), void* data)
{
    // The starter is what the runtime sees; a missing function is refused here
    // as the runtime refuses its own invalid arguments.
    if (!function)
        throw GSimpleException(StartErrorID(EINVAL));
    StartBlock* block = new StartBlock{function, data};
    if (_beginthread(RunStartBlock, 0, block) == uintptr_t(-1)) {
        const int error = errno;
        delete block;
        throw GSimpleException(StartErrorID(error));
    }
}

uint32_t PWin32ThreadImp::GetCurrentThreadId()
{
    return ::GetCurrentThreadId();
}

void PWin32ThreadImp::RunStartBlock(void* raw)
{
    const StartBlock block = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    try {
        block.function(block.data);
    } catch (...) {
        // Nobody waits for this thread, so nobody could be told; the process
        // cannot know what the thread left half done.
        std::fputs("An exception escaped a thread's function: the process ends.\n", stderr);
        std::_Exit(1);
    }
}

int32_t PWin32ThreadImp::StartErrorID(int error)
{
    switch (error) {
    case EAGAIN:
        return 40253;
    case EINVAL:
        return 40254;
    case EACCES:
        return 40255;
    default:
        return 40256;
    }
}
