/*
 * Exercises the allocator from the bottom up. A GAllocatorChunk hands out fixed-size cells from
 * one 32,768-byte area, and a GFixedSizeAllocator chains such chunks with the newest at the head.
 * GAllocator rounds each size up to a class of four bytes, serves small classes from those pools
 * (as 4 to 116 bytes are here) and caches freed blocks of classes 132 to 1,024 on per-class lists.
 * Those caches and wholly free chunks go back on ReleaseFreeLists, after ten million frees, on the
 * idle signal, and when a thread that kept cells ends. Most tests on the shared GAllocator
 * singleton begin with ReleaseFreeLists(-1) so that earlier tests' caches cannot skew their
 * counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "AllocatorProbe.h"
#include "GAllocatorChunkMap.h"
#include "GAllocatorIdler.h"
#include "GEmptyMessage.h"
#include "GFastAllocatable.h"
#include "GSignal.h"

namespace {

#if GALLOCATOR_PASSTHROUGH
// These tests inspect pools, free lists or cell identity, which a pass-through build bypasses, so
// there they are skipped.
#define SKIP_WHEN_PASSTHROUGH() GTEST_SKIP() << "pass-through build: blocks go straight to the heap"
#else
#define SKIP_WHEN_PASSTHROUGH() (void)0
#endif

// Counts a pool's chunks by walking the list from the head that PoolProbe exposes.
int ChunkCount(GFixedSizeAllocator& pool)
{
    int n = 0;
    for (GAllocatorChunk* c = PoolProbe::First(pool); c; c = c->GetNext())
        ++n;
    return n;
}

TEST(AllocatorChunk, CellCountsFollowFromTheCellSize)
{
    const struct {
        unsigned cellSize;
        int32_t cells;
    } cases[] = {{4, 8192}, {12, 2730}, {128, 256}, {100, 327}, {8, 4096}};
    for (const auto& c : cases) {
        GAllocatorChunk chunk(c.cellSize);
        EXPECT_EQ(chunk.GetCellCount(), c.cells) << c.cellSize;
        EXPECT_EQ(chunk.GetNumAvailable(), c.cells);
        EXPECT_TRUE(chunk.IsFree());
    }
}

TEST(AllocatorChunk, HandsOutEveryCellOnceAndTakesThemBack)
{
    GAllocatorChunk chunk(12);
    std::vector<unsigned char*> cells;
    // Takes cells until the chunk reports none left, so cells holds all 2,730.
    while (chunk.GetNumAvailable() > 0)
        cells.push_back(static_cast<unsigned char*>(chunk.AllocBlock()));
    ASSERT_EQ(cells.size(), 2730u);
    std::vector<unsigned char*> sorted = cells;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_EQ(sorted[i] - sorted[i - 1], 12);  // back to back, none twice
    EXPECT_TRUE(chunk.Contains(sorted.front()));
    EXPECT_TRUE(chunk.Contains(sorted.back()));
    // One area size past the first cell lies beyond the area, and one byte before it lies ahead of
    // it.
    EXPECT_FALSE(chunk.Contains(sorted.front() + GAllocatorChunk::cAreaSize));
    EXPECT_FALSE(chunk.Contains(sorted.front() - 1));

    // Writing a whole cell must not disturb the chain of the others.
    for (unsigned char* cell : cells)
        std::memset(cell, 0xAB, 12);
    chunk.FreeBlock(cells[7]);
    chunk.FreeBlock(cells[3]);
    EXPECT_EQ(chunk.GetNumAvailable(), 2);
    EXPECT_EQ(chunk.AllocBlock(), cells[3]);  // last freed comes first
    EXPECT_EQ(chunk.AllocBlock(), cells[7]);
    for (unsigned char* cell : cells)
        chunk.FreeBlock(cell);
    EXPECT_TRUE(chunk.IsFree());
}

TEST(FixedSizeAllocator, The8193rdFourByteBlockOpensASecondChunkAtTheHead)
{
    GFixedSizeAllocator pool(4);
    // A pool owns no chunk until its first block is asked for.
    EXPECT_EQ(PoolProbe::First(pool), nullptr);
    std::vector<void*> blocks;
    for (int i = 0; i < 8192; ++i)
        blocks.push_back(pool.AllocBlock());
    GAllocatorChunk* first = PoolProbe::First(pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ChunkCount(pool), 1);
    EXPECT_EQ(first->GetNumAvailable(), 0);
    for (void* b : blocks)
        ASSERT_TRUE(first->Contains(b));
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    // 8,192 four-byte cells spanning 4 x 8,191 bytes from lowest to highest means they fill one
    // contiguous area.
    EXPECT_EQ(static_cast<char*>(*high) - static_cast<char*>(*low), 4 * 8191);

    void* extra = pool.AllocBlock();
    EXPECT_EQ(ChunkCount(pool), 2);
    GAllocatorChunk* head = PoolProbe::First(pool);
    // The new chunk is put in front and links to the full one.
    EXPECT_NE(head, first);
    EXPECT_EQ(head->GetNext(), first);
    EXPECT_TRUE(head->Contains(extra));
    EXPECT_FALSE(first->Contains(extra));

    // Chunks go only when released, and only wholly free ones.
    pool.FreeBlock(blocks[0]);
    // The head chunk still holds extra and the first now has 8,191 live cells, so neither is
    // wholly free.
    EXPECT_EQ(pool.ReleaseFreeChunks(), 0u);
    pool.FreeBlock(extra);
    // Freeing extra leaves the head chunk empty: its 32,768 bytes go, and the first chunk becomes
    // the head again.
    EXPECT_EQ(pool.ReleaseFreeChunks(), 32768u);
    EXPECT_EQ(ChunkCount(pool), 1);
    EXPECT_EQ(PoolProbe::First(pool), first);
    for (size_t i = 1; i < blocks.size(); ++i)
        pool.FreeBlock(blocks[i]);
    EXPECT_EQ(pool.ReleaseFreeChunks(), 32768u);
    EXPECT_EQ(PoolProbe::First(pool), nullptr);
}

TEST(FixedSizeAllocator, AllocationTakesTheFirstChunkWithRoomWhenTheRememberedOneIsFull)
{
    GFixedSizeAllocator pool(128);
    std::vector<void*> blocks;
    for (int i = 0; i < 3 * 256; ++i)
        blocks.push_back(pool.AllocBlock());
    // 128-byte cells give 256 per chunk, so 768 blocks fill exactly three.
    ASSERT_EQ(ChunkCount(pool), 3);
    // The oldest chunk is last in the list: free a cell there and in the
    // middle chunk; the walk from the head finds the middle one first.
    void* oldest = blocks[0];
    void* middle = blocks[256];
    pool.FreeBlock(oldest);
    pool.FreeBlock(middle);
    EXPECT_EQ(pool.AllocBlock(), middle);
    // Once middle's cell is taken, that chunk is full again and the next search reaches the
    // oldest.
    EXPECT_EQ(pool.AllocBlock(), oldest);
    EXPECT_EQ(ChunkCount(pool), 3);
    for (void* b : blocks)
        pool.FreeBlock(b);
    // All three chunks are now wholly free, at 32,768 bytes each.
    EXPECT_EQ(pool.ReleaseFreeChunks(), 3u * 32768u);
}

TEST(Allocator, SizeClassRoundsUpToMultiplesOfFour)
{
    const unsigned sizes[] = {1, 4, 5, 128, 129, 132, 1021, 1024};
    // Index returns the class as a byte count; later tests use it as the free-list key and as the
    // bytes a release reports.
    const int32_t classes[] = {4, 4, 8, 128, 132, 132, 1024, 1024};
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        EXPECT_EQ(AllocatorProbe::Index(sizes[i]), classes[i]) << sizes[i];
}

TEST(Allocator, FirstFourByteBlocksFillOneChunkAndThe8193rdOpensAnother)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    // Empties every cache and free chunk left by earlier tests; the assertion below also fails if
    // any 4-byte block is still alive elsewhere.
    allocator.ReleaseFreeLists(-1);
    GFixedSizeAllocator* pool = AllocatorProbe::Pool(4);
    ASSERT_EQ(PoolProbe::First(*pool), nullptr) << "no 4-byte block should be alive yet";

    std::vector<void*> blocks;
    for (int i = 0; i < 8192; ++i)
        blocks.push_back(allocator.Alloc(1 + i % 4));  // sizes 1 to 4 share the class
    GAllocatorChunk* first = PoolProbe::First(*pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_EQ(first->GetNumAvailable(), 0);
    // The addresses are distinct, so no cell went out twice.
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 8192u);

    void* extra = allocator.Alloc(4);
    EXPECT_NE(PoolProbe::First(*pool), first);
    EXPECT_EQ(PoolProbe::First(*pool)->GetNext(), first);
    EXPECT_FALSE(first->Contains(extra));

    for (size_t i = 0; i < blocks.size(); ++i)
        allocator.Free(blocks[i], unsigned(1 + i % 4));
    allocator.Free(extra, 4);
    // Two wholly free chunks of 32,768 bytes each.
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 2u * 32768u);
    EXPECT_EQ(PoolProbe::First(*pool), nullptr);
}

TEST(Allocator, MiddleSizedBlocksAreCachedPerSizeClassAndReused)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    void* a = allocator.Alloc(200);
    allocator.Free(a, 200);
    // A freed middle-sized block goes to the head of its class's list rather than to the heap.
    EXPECT_EQ(AllocatorProbe::FreeListHead(200), a);
    EXPECT_EQ(allocator.Alloc(200), a);  // the same block again
    EXPECT_EQ(AllocatorProbe::FreeListHead(200), nullptr);

    void* b = allocator.Alloc(129);
    allocator.Free(b, 129);
    // 129 rounds up to class 132, so that list takes the block.
    EXPECT_EQ(AllocatorProbe::FreeListHead(132), b);
    EXPECT_EQ(allocator.Alloc(131), b);  // any size of the class
    std::memset(b, 0x5A, 132);          // the block holds the whole class
    allocator.Free(b, 132);
    // 197 also rounds to class 200, so the size passed to Free need only be in the block's class.
    allocator.Free(a, 197);
    EXPECT_EQ(AllocatorProbe::FreeListHead(200), a);
    // The release reports class sizes: 200 + 132 = 332.
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 332u);
}

TEST(Allocator, ReleaseFreeListsTakesLargestSizesFirstAndStopsAfterN)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    void* small = allocator.Alloc(132);
    void* large = allocator.Alloc(1024);
    void* cell = allocator.Alloc(16);
    allocator.Free(small, 132);
    allocator.Free(large, 1024);
    allocator.Free(cell, 16);  // its chunk is now wholly free

    // With 1, one cached block goes, taken from the largest class first: here the 1,024-byte one.
    EXPECT_EQ(allocator.ReleaseFreeLists(1), 1024u);
    EXPECT_EQ(AllocatorProbe::FreeListHead(1024), nullptr);
    EXPECT_EQ(AllocatorProbe::FreeListHead(132), small);
    EXPECT_NE(PoolProbe::First(*AllocatorProbe::Pool(16)), nullptr) << "pools untouched";

    EXPECT_EQ(allocator.ReleaseFreeLists(1), 132u);
    // No cached block left: the free chunks go, 32,768 bytes each.
    EXPECT_EQ(allocator.ReleaseFreeLists(1), 32768u);
    EXPECT_EQ(PoolProbe::First(*AllocatorProbe::Pool(16)), nullptr);
}

TEST(Allocator, ReleaseFreeListsWithZeroReleasesEverything)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    std::vector<void*> blocks;
    for (unsigned size = 140; size <= 1000; size += 60)
        blocks.push_back(allocator.Alloc(size));
    unsigned expected = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // 140 + 60k up to 1,000 gives 15 sizes, each a multiple of four and so its own class.
        const unsigned size = 140 + 60 * unsigned(i);
        allocator.Free(blocks[i], size);
        expected += unsigned(AllocatorProbe::Index(size));
    }
    // Zero releases every cached block: 140 + 200 + ... + 980 = 15 x 560 = 8,400 bytes.
    EXPECT_EQ(allocator.ReleaseFreeLists(0), expected);
    for (unsigned size = 132; size <= 1024; size += 4)
        EXPECT_EQ(AllocatorProbe::FreeListHead(size), nullptr);
}

TEST(Allocator, TheFreeThatPassesTenMillionReleasesEverythingAndRestartsTheCount)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    void* cached = allocator.Alloc(500);
    void* cell = allocator.Alloc(40);
    allocator.Free(cell, 40);
    // Puts the free counter one short of cReleaseEveryFrees, so the next free reaches it exactly.
    AllocatorProbe::FreeCounter() = GAllocator::cReleaseEveryFrees - 1;
    allocator.Free(cached, 500);  // takes the count to exactly 10,000,000
    // Reaching the threshold releases nothing; only passing it does.
    EXPECT_EQ(AllocatorProbe::FreeListHead(500), cached);
    EXPECT_NE(PoolProbe::First(*AllocatorProbe::Pool(40)), nullptr);

    void* another = allocator.Alloc(300);
    allocator.Free(another, 300);  // passes it
    // Passing the count restarts it and releases all caches and free chunks, including the
    // 300-byte block just freed.
    EXPECT_EQ(AllocatorProbe::FreeCounter(), 0);
    EXPECT_EQ(AllocatorProbe::FreeListHead(500), nullptr);
    EXPECT_EQ(AllocatorProbe::FreeListHead(300), nullptr);
    EXPECT_EQ(PoolProbe::First(*AllocatorProbe::Pool(40)), nullptr);
}

TEST(Allocator, SizeZeroIsServedAsOneByte)
{
    GAllocator& allocator = GAllocator::GetInstance();
    void* p = allocator.Alloc(0);
    ASSERT_NE(p, nullptr);
    *static_cast<char*>(p) = 'x';
    // Free takes the same 0 that Alloc was given.
    allocator.Free(p, 0);
    allocator.Free(nullptr, 64);  // nothing
}

TEST(Allocator, BlocksOfEverySizeHoldTheirBytes)
{
    GAllocator& allocator = GAllocator::GetInstance();
    std::vector<std::pair<unsigned char*, unsigned>> blocks;
    // Sizes 1 to 300 one by one, then every 37th up to 2,100, covering pool, free-list and larger
    // sizes.
    for (unsigned size = 1; size <= 2100; size += (size < 300 ? 1 : 37)) {
        auto* p = static_cast<unsigned char*>(allocator.Alloc(size));
        std::memset(p, int(size & 0xFF), size);
        blocks.emplace_back(p, size);
    }
    for (const auto& [p, size] : blocks)
        for (unsigned i = 0; i < size; ++i)
            ASSERT_EQ(p[i], size & 0xFF) << "block of " << size << " overlaps another";
    for (const auto& [p, size] : blocks)
        allocator.Free(p, size);
}

TEST(Allocator, ThreadsAllocatingAtOnceGetDistinctBlocks)
{
    GAllocator& allocator = GAllocator::GetInstance();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<unsigned char*, unsigned>> mine;
            for (int round = 0; round < 3000; ++round) {
                // Sizes run from 4 to 703 and differ per thread: thread 1's first round asks for 4
                // + 7 = 11 bytes.
                const unsigned size = unsigned(4 + (round * 13 + t * 7) % 700);
                auto* p = static_cast<unsigned char*>(allocator.Alloc(size));
                std::memset(p, t + 1, size);
                mine.emplace_back(p, size);
                // Keeps 50 blocks alive per thread; before freeing the oldest, it checks that no
                // other thread wrote into it.
                if (mine.size() > 50) {
                    auto [q, n] = mine.front();
                    for (unsigned i = 0; i < n; ++i)
                        if (q[i] != t + 1)
                            ++failures;
                    allocator.Free(q, n);
                    mine.erase(mine.begin());
                }
            }
            for (auto [q, n] : mine)
                allocator.Free(q, n);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

// A thread keeps its freed cells for itself only when they are cells of the
// size given: anything else must never come back out of Alloc.
TEST(Allocator, AFreeThatIsNotACellOfItsSizeIsNeverHandedOut)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    void* cell16 = allocator.Alloc(16);
    alignas(8) unsigned char onStack[64];
    void* fromMalloc = std::malloc(32);
    const std::pair<void*, unsigned> wrong[] = {
        {cell16, 32},  // a cell of another size
        {static_cast<char*>(cell16) + 16, 32},
        {onStack, 16},
        {fromMalloc, 32},
    };
    for (const auto& [p, size] : wrong)
        allocator.Free(p, size);

    std::vector<void*> got;
    // Asks for 300 blocks each of 16 and 32 bytes, so any wrongly kept pointer would come out
    // among them.
    for (int i = 0; i < 300; ++i) {
        got.push_back(allocator.Alloc(16));
        got.push_back(allocator.Alloc(32));
    }
    for (void* p : got) {
        EXPECT_NE(p, static_cast<void*>(onStack));
        EXPECT_NE(p, fromMalloc);
        EXPECT_NE(p, cell16);
    }
    for (size_t i = 0; i < got.size(); ++i)
        allocator.Free(got[i], i % 2 ? 32 : 16);
    allocator.Free(cell16, 16);
    std::free(fromMalloc);
}

TEST(AllocatorChunkMap, KnowsTheCellsOfEveryLiveChunkAndNothingElse)
{
    auto* chunk = new GAllocatorChunk(12);
    auto* area = static_cast<unsigned char*>(chunk->AllocBlock());
    const int32_t cells = chunk->GetCellCount();
    EXPECT_TRUE(GAllocatorChunkMap::IsCell(area, 12));
    EXPECT_TRUE(GAllocatorChunkMap::IsCell(area + 12 * (cells - 1), 12)) << "the last cell";
    // 2,730 cells of 12 bytes end at 32,760, leaving 8 bytes of the area that are not a cell.
    EXPECT_FALSE(GAllocatorChunkMap::IsCell(area + 12 * cells, 12)) << "the area's spare tail";
    EXPECT_FALSE(GAllocatorChunkMap::IsCell(area + 4, 12)) << "inside a cell";
    // area + 24 starts a 12-byte cell, but the map also matches the cell size, so 8 does not fit.
    EXPECT_FALSE(GAllocatorChunkMap::IsCell(area + 24, 8)) << "another cell size";
    EXPECT_FALSE(GAllocatorChunkMap::IsCell(area - 12, 12)) << "before the area";
    delete chunk;
    // Deleting the chunk removes it from the map.
    EXPECT_FALSE(GAllocatorChunkMap::IsCell(area, 12)) << "a deleted chunk";
}

TEST(Allocator, CellsAThreadKeptGoBackToThePoolsWhenItEnds)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    std::thread([&] {
        std::vector<void*> blocks;
        // 100 cells of 108 bytes fit in one chunk of 303 cells; the thread keeps them as it frees
        // them.
        for (int i = 0; i < 100; ++i)
            blocks.push_back(allocator.Alloc(108));
        for (void* p : blocks)
            allocator.Free(p, 108);
    }).join();
    // After the join the kept cells are back in the pool, so its one chunk is wholly free and
    // released.
    EXPECT_EQ(allocator.ReleaseFreeLists(-1), 32768u);
    EXPECT_EQ(PoolProbe::First(*AllocatorProbe::Pool(108)), nullptr);
}

TEST(Allocator, ReleasingEverythingAsksOtherThreadsForTheirKeptCells)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    std::mutex m;
    std::condition_variable changed;
    int step = 0;
    // waitFor and advance step both threads through a shared counter, so each check runs while the
    // other thread is at a known point.
    auto waitFor = [&](int wanted) {
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return step == wanted; });
    };
    auto advance = [&] {
        std::lock_guard<std::mutex> lock(m);
        ++step;
        changed.notify_all();
    };
    std::thread other([&] {
        void* p = allocator.Alloc(116);
        allocator.Free(p, 116);  // kept by this thread
        advance();
        waitFor(2);
        allocator.Free(allocator.Alloc(4), 4);  // its next call gives the kept cells back
        advance();
        // The other thread stays alive until the checks are done, so its ending cannot return the
        // cells first.
        waitFor(4);
    });
    waitFor(1);
    // This release asks the other thread for its kept cells, but that thread hands them back only
    // on its next allocator call.
    allocator.ReleaseFreeLists(-1);
    EXPECT_NE(PoolProbe::First(*AllocatorProbe::Pool(116)), nullptr) << "still kept by the other thread";
    advance();
    waitFor(3);
    // At least 32,768, since other wholly free chunks may be released along with the 116-byte one.
    EXPECT_EQ(allocator.ReleaseFreeLists(-1) >= 32768u, true);
    EXPECT_EQ(PoolProbe::First(*AllocatorProbe::Pool(116)), nullptr);
    advance();
    other.join();
}

TEST(Allocator, FreesKeptByTheThreadCountTowardsTheReleaseEveryTenMillionFrees)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    void* cached = allocator.Alloc(500);
    // This sets the count one hundred frees short of the threshold; the 500-byte free and the
    // 5,000 kept 20-byte frees pass it.
    AllocatorProbe::FreeCounter() = GAllocator::cReleaseEveryFrees - 100;
    allocator.Free(cached, 500);
    for (int i = 0; i < 5000; ++i)
        allocator.Free(allocator.Alloc(20), 20);
    EXPECT_EQ(AllocatorProbe::FreeListHead(500), nullptr) << "the count passed ten million";
    // The counter restarted at the crossing, so it holds only the frees after it.
    EXPECT_LT(AllocatorProbe::FreeCounter(), 5000);
}

TEST(Allocator, BlocksFreedOnAnotherThreadAreHandedOutOnlyOnceEach)
{
    GAllocator& allocator = GAllocator::GetInstance();
    std::mutex m;
    std::vector<std::pair<unsigned char*, unsigned>> handed;
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    // Frees on its own thread what the main thread allocated, checking each block's fill first; a
    // block handed out twice would carry the wrong byte.
    std::thread consumer([&] {
        for (;;) {
            std::vector<std::pair<unsigned char*, unsigned>> batch;
            {
                std::lock_guard<std::mutex> lock(m);
                // Swapping under the lock takes the whole pending batch at once and leaves an
                // empty vector to the producer.
                batch.swap(handed);
            }
            for (auto [p, size] : batch) {
                for (unsigned i = 0; i < size; ++i)
                    if (p[i] != (size & 0xFF))
                        ++failures;
                allocator.Free(p, size);
            }
            if (batch.empty() && done)
                return;
            std::this_thread::yield();
        }
    });
    std::vector<std::pair<unsigned char*, unsigned>> mine;
    for (int round = 0; round < 20000; ++round) {
        // Sizes 4 to 128.
        const unsigned size = unsigned(4 + (round * 7) % 125);
        auto* p = static_cast<unsigned char*>(allocator.Alloc(size));
        std::memset(p, int(size & 0xFF), size);
        std::lock_guard<std::mutex> lock(m);
        handed.emplace_back(p, size);
    }
    done = true;
    consumer.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(AllocatorIdler, IdleSignalReleasesAtMostOneThousandCachedBlocks)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    std::vector<void*> blocks;
    for (int i = 0; i < 1200; ++i)
        blocks.push_back(allocator.Alloc(i < 1000 ? 1000 : 500));
    for (size_t i = 0; i < blocks.size(); ++i)
        allocator.Free(blocks[i], i < 1000 ? 1000 : 500);

    // The idle signal is found or made by its name, so it exists whether or not an idler listens.
    auto* idle = GSignal<GEmptyMessage>::GetOrCreateSignal(GAllocatorIdler::cIdleSignal);
    idle->Send(GEmptyMessage());  // no idler yet: nothing happens
    EXPECT_NE(AllocatorProbe::FreeListHead(1000), nullptr);

    GAllocatorIdler::SetInstance(new GAllocatorIdler);
    idle->Send(GEmptyMessage());
    // One idle signal releases at most 1,000 cached blocks from the largest class down, which here
    // is exactly the 1,000-byte ones.
    EXPECT_EQ(AllocatorProbe::FreeListHead(1000), nullptr) << "the largest go first";
    EXPECT_NE(AllocatorProbe::FreeListHead(500), nullptr);
    idle->Send(GEmptyMessage());
    // The next idle signal takes the 200 that were left.
    EXPECT_EQ(AllocatorProbe::FreeListHead(500), nullptr);

    GAllocatorIdler::SetInstance(nullptr);  // unsubscribes
    void* again = allocator.Alloc(600);
    allocator.Free(again, 600);
    idle->Send(GEmptyMessage());
    // With no idler subscribed, the idle signal releases nothing.
    EXPECT_EQ(AllocatorProbe::FreeListHead(600), again);
    allocator.ReleaseFreeLists(-1);
}

struct Small : GFastAllocatable {
    // 12 bytes of data, so its objects come from the 12-byte pool.
    int32_t value[3];
};
struct Base : GFastAllocatable {
    virtual ~Base() = default;
    int32_t a = 1;
};
struct Derived : Base {
    char payload[300];
};

TEST(FastAllocatable, ObjectsComeFromTheAllocatorAndGoBackWithTheirOwnSize)
{
    SKIP_WHEN_PASSTHROUGH();
    GAllocator& allocator = GAllocator::GetInstance();
    allocator.ReleaseFreeLists(-1);
    Small* s = new Small;
    EXPECT_NE(PoolProbe::First(*AllocatorProbe::Pool(12)), nullptr);
    delete s;

    // Derived's size puts it in a free-list class, so its freed block can be seen on that list.
    const unsigned derivedClass = unsigned(AllocatorProbe::Index(sizeof(Derived)));
    Base* d = new Derived;
    void* block = d;
    delete d;  // through the base: the virtual destructor gives the full size
    EXPECT_EQ(AllocatorProbe::FreeListHead(derivedClass), block);
    allocator.ReleaseFreeLists(-1);

    alignas(Small) unsigned char place[sizeof(Small)];
    // Placement new builds the object in the given storage, not in an allocator block.
    Small* placed = new (place) Small;
    EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(place));
}

}  // namespace
