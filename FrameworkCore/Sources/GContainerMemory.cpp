/*
 * Turns element counts into byte sizes for the shared allocator. Free must get the same count and
 * element size as Alloc did, so the two sizes match.
 */
#include "GContainerMemory.h"

#include "GAllocator.h"
#include "GMemoryException.h"

namespace GContainerMemory {

namespace {

unsigned ByteSize(int32_t count, uint32_t elementSize)
{
    const uint64_t bytes = uint64_t(count < 0 ? 0 : count) * elementSize;
    // A zero total, which any negative count also gives, or a total above 32 bits throws
    // GMemoryException.
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        throw GMemoryException();
    return unsigned(bytes);
}

}  // namespace

void* Alloc(int32_t count, uint32_t elementSize)
{
    return GAllocator::GetInstance().Alloc(ByteSize(count, elementSize));
}

void Free(void* array, int32_t count, uint32_t elementSize)
{
    if (array && count > 0)
        GAllocator::GetInstance().Free(array, unsigned(uint64_t(count) * elementSize));
}

}  // namespace GContainerMemory
