#include "PWin32ThreadImp.h"

#include <cerrno>
#include <process.h>
#include <windows.h>

#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GSimpleException.h"
#include "GString.h"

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
        // Nobody waits for this thread, so the failure goes to the error
        // reporter; the thread ends and the process goes on.
        ReportEscapedException();
    }
}

void PWin32ThreadImp::ReportEscapedException()
{
    try {
        GDefaultExceptionHandler().Handle();
    } catch (...) {
        // An abort or an exception outside the framework's family.
        GErrorReporter::GetInstance()->Report(GString("An exception escaped a thread's function."));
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
