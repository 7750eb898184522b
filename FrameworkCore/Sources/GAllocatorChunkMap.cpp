#include "GAllocatorChunkMap.h"

#include <cstdlib>

// Initialised as an aggregate, so that no build (the instrumented ones at -O1
// among them) makes a load-time loop over the default constructors.
std::atomic<GAllocatorChunkMap::Leaf*> GAllocatorChunkMap::sTop[1u << cTopBits] = {};

namespace {

constexpr uint64_t Reciprocal(unsigned cellSize)
{
    return cellSize ? (uint64_t(1) << 32) / cellSize + 1 : 0;
}

}  // namespace

const uint64_t GAllocatorChunkMap::sReciprocals[33] = {
    0,               Reciprocal(4),   Reciprocal(8),   Reciprocal(12),  Reciprocal(16),
    Reciprocal(20),  Reciprocal(24),  Reciprocal(28),  Reciprocal(32),  Reciprocal(36),
    Reciprocal(40),  Reciprocal(44),  Reciprocal(48),  Reciprocal(52),  Reciprocal(56),
    Reciprocal(60),  Reciprocal(64),  Reciprocal(68),  Reciprocal(72),  Reciprocal(76),
    Reciprocal(80),  Reciprocal(84),  Reciprocal(88),  Reciprocal(92),  Reciprocal(96),
    Reciprocal(100), Reciprocal(104), Reciprocal(108), Reciprocal(112), Reciprocal(116),
    Reciprocal(120), Reciprocal(124), Reciprocal(128)};

std::atomic<uint32_t>* GAllocatorChunkMap::Entry(const void* area, bool make)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(area);
    const uintptr_t top = address >> (cPageShift + cLeafBits);
    if (top >= (uintptr_t(1) << cTopBits))
        return nullptr;
    Leaf* leaf = sTop[top].load(std::memory_order_acquire);
    if (!leaf && make) {
        // From the C heap, so the leaves are no requests of operator new;
        // freed only with the allocator: one covers 2 GB of address space.
        // Zero bytes are empty entries.
        Leaf* made = static_cast<Leaf*>(std::calloc(1, sizeof(Leaf)));
        if (!made)
            return nullptr;
        if (sTop[top].compare_exchange_strong(leaf, made, std::memory_order_acq_rel))
            leaf = made;
        else
            std::free(made);
    }
    return leaf ? &(*leaf)[LeafIndex(address)] : nullptr;
}

void GAllocatorChunkMap::Register(const void* area, unsigned cellSize)
{
    if (cellSize < 4 || cellSize > 128 || cellSize % 4 != 0)
        return;
    const uint32_t offset = uint32_t(reinterpret_cast<uintptr_t>(area) & (cAreaSize - 1));
    if (std::atomic<uint32_t>* entry = Entry(area, true))
        entry->store(offset << 8 | cellSize, std::memory_order_release);
}

void GAllocatorChunkMap::Unregister(const void* area)
{
    if (std::atomic<uint32_t>* entry = Entry(area, false))
        entry->store(0, std::memory_order_release);
}

void GAllocatorChunkMap::ReleaseLeaves()
{
    for (std::atomic<Leaf*>& top : sTop)
        std::free(top.exchange(nullptr, std::memory_order_acq_rel));
}
