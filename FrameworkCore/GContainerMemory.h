#pragma once
#include <cstdint>

// Arrays of the containers, from GAllocator and back with the same size.
namespace GContainerMemory {

// An array of count elements of elementSize bytes; a size beyond what the
// allocator can express fails as out of memory.
void* Alloc(int32_t count, uint32_t elementSize);
// Nothing for a null array or a count of 0.
void Free(void* array, int32_t count, uint32_t elementSize);

}  // namespace GContainerMemory
