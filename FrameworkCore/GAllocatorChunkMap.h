#pragma once
#include <atomic>
#include <cstdint>

// Which addresses are cells of the allocator's pools, readable without any
// lock. A free that the calling thread keeps for itself is checked here
// first, so a foreign pointer or one of another size class is never handed
// out again.
//
// The address space is cut into 32 KB pages, the size of a chunk's area. An
// area starts in one page and ends in the next, so each page records the
// area that starts in it: its offset and cell size. A pointer lies in the
// area starting in its own page at or below it, or else in the one that
// started in the page before and reaches past it. Areas never overlap, so a
// page starts at most one. Addresses beyond 47 bits are not recorded: their
// frees take the locked path.
class GAllocatorChunkMap {
public:
    enum : unsigned { cPageShift = 15, cAreaSize = 1u << cPageShift };

    // Areas of cAreaSize bytes with cells of 4 to 128 bytes, multiples of 4.
    static void Register(const void* area, unsigned cellSize);
    static void Unregister(const void* area);
    // Frees the map's own memory once no area is registered any more (the
    // allocator's end at the end of a module).
    static void ReleaseLeaves();

    // True when p is the start of a cell of cellSize bytes in a registered
    // area of that cell size.
    static bool IsCell(const void* p, unsigned cellSize)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(p);
        const uint32_t offset = uint32_t(address & (cAreaSize - 1));
        uint32_t entry = Read(address);
        uint32_t inArea;
        if (entry && offset >= OffsetOf(entry)) {
            inArea = offset - OffsetOf(entry);
        } else {
            entry = Read(address - cAreaSize);
            if (!entry || offset >= OffsetOf(entry))
                return false;
            inArea = offset + cAreaSize - OffsetOf(entry);
        }
        if (CellSizeOf(entry) != cellSize)
            return false;
        // inArea < 2^15 and cellSize <= 128: the reciprocal gives the exact quotient.
        const uint32_t cell = uint32_t((uint64_t(inArea) * sReciprocals[cellSize >> 2]) >> 32);
        return cell * cellSize == inArea && cell < cAreaSize / cellSize;
    }

private:
    enum : unsigned { cLeafBits = 16, cTopBits = 47 - cPageShift - cLeafBits };
    typedef std::atomic<uint32_t> Leaf[1u << cLeafBits];

    // An entry is the cell size in its low byte and the offset above it; 0
    // records nothing.
    static uint32_t OffsetOf(uint32_t entry) { return entry >> 8; }
    static uint32_t CellSizeOf(uint32_t entry) { return entry & 0xFF; }

    static uint32_t Read(uintptr_t address)
    {
        const uintptr_t top = address >> (cPageShift + cLeafBits);
        if (top >= (uintptr_t(1) << cTopBits))
            return 0;
        const Leaf* leaf = sTop[top].load(std::memory_order_acquire);
        return leaf ? (*leaf)[LeafIndex(address)].load(std::memory_order_relaxed) : 0;
    }
    static unsigned LeafIndex(uintptr_t address)
    {
        return unsigned(address >> cPageShift) & ((1u << cLeafBits) - 1);
    }
    static std::atomic<uint32_t>* Entry(const void* area, bool make);

    static std::atomic<Leaf*> sTop[1u << cTopBits];
    static const uint64_t sReciprocals[33];
};
