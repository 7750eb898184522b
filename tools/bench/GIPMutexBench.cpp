// The inter-process mutex and a locked read of shared memory against a bare
// process-shared pthread mutex over shared memory: uncontended lock and
// unlock, and lock, read of one 32-bit number, unlock.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pthread.h>
#include <string>

#include "GIPMutexBase.h"
#include "GSharedMemoryBase.h"
#include "GSharedMemoryLocker.h"
#include "PWin32IPMutexImp.h"
#include "PWin32SharedMemory.h"

namespace {

char sSandbox[] = "/tmp/standin-bench-XXXXXX";

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(sSandbox, ignored);
}

// The kernel objects go to a sandbox of their own unless a root is given.
void UseSandbox()
{
    static const bool set = [] {
        if (std::getenv("STANDIN_ROOT"))
            return true;
        if (!mkdtemp(sSandbox))
            return false;
        std::atexit(RemoveSandbox);
        return setenv("STANDIN_ROOT", sSandbox, 1) == 0;
    }();
    (void)set;
}

// The peer: a process-shared pthread mutex and a number in shared memory.
struct BarePeer {
    struct Block {
        pthread_mutex_t mutex;
        int32_t value;
    };
    Block* block;

    BarePeer()
    {
        block = static_cast<Block*>(
            mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutex_init(&block->mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
        block->value = 42;
    }
    ~BarePeer()
    {
        pthread_mutex_destroy(&block->mutex);
        munmap(block, sizeof(Block));
    }
};

void IPMutexLockUnlock(benchmark::State& state)
{
    UseSandbox();
    GIPMutexBase<PWin32IPMutexImp> mutex{GBuffer("Bench")};
    for (auto _ : state) {
        mutex.Lock();
        mutex.Unlock();
    }
}

void BarePthreadLockUnlock(benchmark::State& state)
{
    BarePeer peer;
    for (auto _ : state) {
        pthread_mutex_lock(&peer.block->mutex);
        pthread_mutex_unlock(&peer.block->mutex);
    }
}

void SharedMemoryLockedLongRead(benchmark::State& state)
{
    UseSandbox();
    bool created = false;
    GSharedMemoryBase<PWin32SharedMemory> memory(GBuffer("Global\\"), GShMemID("Bench"), 64, created);
    memory.WriteLong(42);
    for (auto _ : state) {
        GSharedMemoryLocker lock(memory);
        memory.SetCursor(0);
        benchmark::DoNotOptimize(memory.ReadLong());
    }
}

void BarePthreadLockedLongRead(benchmark::State& state)
{
    BarePeer peer;
    for (auto _ : state) {
        pthread_mutex_lock(&peer.block->mutex);
        int32_t value;
        std::memcpy(&value, &peer.block->value, sizeof value);
        benchmark::DoNotOptimize(value);
        pthread_mutex_unlock(&peer.block->mutex);
    }
}

}  // namespace

BENCHMARK(IPMutexLockUnlock);
BENCHMARK(BarePthreadLockUnlock);
BENCHMARK(SharedMemoryLockedLongRead);
BENCHMARK(BarePthreadLockedLongRead);
