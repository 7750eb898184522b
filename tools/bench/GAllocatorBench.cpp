// Small blocks from GAllocator against malloc/free: a window of live blocks
// of mixed sizes of up to 128 bytes, one freed and one allocated per step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "GAllocator.h"

namespace {

const int cWindow = 1024;

unsigned SizeAt(int i)
{
    return unsigned(4 + (i * 37) % 125);  // 4 to 128 bytes
}

void GAllocatorSmallBlocks(benchmark::State& state)
{
    GAllocator& allocator = GAllocator::GetInstance();
    std::vector<void*> live(cWindow);
    for (int i = 0; i < cWindow; ++i)
        live[size_t(i)] = allocator.Alloc(SizeAt(i));
    int step = 0;
    for (auto _ : state) {
        const int slot = step % cWindow;
        allocator.Free(live[size_t(slot)], SizeAt(slot));
        live[size_t(slot)] = allocator.Alloc(SizeAt(slot));
        benchmark::DoNotOptimize(live[size_t(slot)]);
        ++step;
    }
    for (int i = 0; i < cWindow; ++i)
        allocator.Free(live[size_t(i)], SizeAt(i));
    state.SetItemsProcessed(state.iterations());
}

void MallocSmallBlocks(benchmark::State& state)
{
    std::vector<void*> live(cWindow);
    for (int i = 0; i < cWindow; ++i)
        live[size_t(i)] = std::malloc(SizeAt(i));
    int step = 0;
    for (auto _ : state) {
        const int slot = step % cWindow;
        std::free(live[size_t(slot)]);
        live[size_t(slot)] = std::malloc(SizeAt(slot));
        benchmark::DoNotOptimize(live[size_t(slot)]);
        ++step;
    }
    for (int i = 0; i < cWindow; ++i)
        std::free(live[size_t(i)]);
    state.SetItemsProcessed(state.iterations());
}

// Allocating a burst and freeing it again, as a table of small records does.
void GAllocatorSmallBurst(benchmark::State& state)
{
    GAllocator& allocator = GAllocator::GetInstance();
    std::vector<void*> blocks(cWindow);
    for (auto _ : state) {
        for (int i = 0; i < cWindow; ++i)
            blocks[size_t(i)] = allocator.Alloc(32);
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
        for (int i = 0; i < cWindow; ++i)
            allocator.Free(blocks[size_t(i)], 32);
    }
    state.SetItemsProcessed(state.iterations() * cWindow);
}

void MallocSmallBurst(benchmark::State& state)
{
    std::vector<void*> blocks(cWindow);
    for (auto _ : state) {
        for (int i = 0; i < cWindow; ++i)
            blocks[size_t(i)] = std::malloc(32);
        benchmark::DoNotOptimize(blocks.data());
        benchmark::ClobberMemory();
        for (int i = 0; i < cWindow; ++i)
            std::free(blocks[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * cWindow);
}

// The same window per thread, on 1 to 8 threads at once: the items per
// second are the total over all threads.
void GAllocatorSmallBlocksThreads(benchmark::State& state)
{
    GAllocatorSmallBlocks(state);
}

void MallocSmallBlocksThreads(benchmark::State& state)
{
    MallocSmallBlocks(state);
}

}  // namespace

BENCHMARK(GAllocatorSmallBlocksThreads)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(MallocSmallBlocksThreads)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(GAllocatorSmallBlocks);
BENCHMARK(MallocSmallBlocks);
BENCHMARK(GAllocatorSmallBurst);
BENCHMARK(MallocSmallBurst);
