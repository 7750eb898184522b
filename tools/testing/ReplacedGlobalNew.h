#pragma once
#include <cstddef>

// A test program that watches the heap links ReplacedGlobalNew.cpp, which
// replaces every form of the global operator new and delete, and defines
// these two: every request reaches them.

// Returns the block or throws std::bad_alloc (the nothrow forms turn that
// into null).
void* TestHeapAllocate(std::size_t size);
void TestHeapRelease(void* p) noexcept;
