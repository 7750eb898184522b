// The C runtime's thread start over POSIX threads.
#include <process.h>

#include <cerrno>
#include <climits>
#include <new>
#include <pthread.h>

namespace {

// The block lives on the heap so it outlives _beginthread's frame. The new thread takes it over.
struct StartBlock {
    void (*start)(void*);
    void* argument;
};

void* RunStartBlock(void* raw)
{
    // The block is copied and freed before start runs, so it is released even if start never
    // returns.
    StartBlock block = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    block.start(block.argument);
    return nullptr;
}

// The C runtime reports a refused creation as EAGAIN, EINVAL or EACCES only.
int RuntimeErrorFor(int posixError)
{
    switch (posixError) {
    case EAGAIN:
    case ENOMEM:
        return EAGAIN;
    case EPERM:
    case EACCES:
        return EACCES;
    default:
        return EINVAL;
    }
}

uintptr_t FailWith(int posixError)
{
    errno = RuntimeErrorFor(posixError);
    // -1 as uintptr_t is the failure value, with the reason in errno.
    return uintptr_t(-1);
}

// A detached thread, so that nobody has to wait for it.
int CreateDetached(pthread_t& thread, unsigned stackSize, StartBlock* block)
{
    pthread_attr_t attributes;
    int error = pthread_attr_init(&attributes);
    if (error != 0)
        return error;
    error = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (error == 0 && stackSize != 0)
        error = pthread_attr_setstacksize(&attributes, stackSize < PTHREAD_STACK_MIN ? size_t(PTHREAD_STACK_MIN)
                                                                                    : size_t(stackSize));
    if (error == 0)
        error = pthread_create(&thread, &attributes, RunStartBlock, block);
    // The attributes are destroyed whether or not creation succeeded; pthread_create no longer
    // needs them after it returns.
    pthread_attr_destroy(&attributes);
    return error;
}

}  // namespace

uintptr_t _beginthread(void (*start)(void*), unsigned stackSize, void* argument)
{
    if (!start)
        return FailWith(EINVAL);
    auto* block = new (std::nothrow) StartBlock{start, argument};
    if (!block)
        return FailWith(EAGAIN);
    pthread_t thread;
    const int error = CreateDetached(thread, stackSize, block);
    if (error != 0) {
        // On failure the thread never received the block, so it is freed here.
        delete block;
        return FailWith(error);
    }
    // The pthread_t serves as the handle. The thread is detached, so the value cannot be joined.
    return uintptr_t(thread);
}
