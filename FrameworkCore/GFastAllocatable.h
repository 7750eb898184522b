#pragma once
#include <cstddef>

#include "GAllocator.h"

// Base of classes whose objects come from GAllocator. The size that reaches
// operator delete is the size of the class whose destructor runs, so a class
// deleted through a base pointer needs a virtual destructor.
class GFastAllocatable {
public:
    static void* operator new(std::size_t size)
    {
        return GAllocator::GetInstance().Alloc(static_cast<unsigned>(size));
    }
    static void operator delete(void* p, std::size_t size)
    {
        GAllocator::GetInstance().Free(p, static_cast<unsigned>(size));
    }
    static void* operator new(std::size_t, void* place) { return place; }
    static void operator delete(void*, void*) {}

protected:
    GFastAllocatable() {}
    GFastAllocatable(const GFastAllocatable&) {}
    GFastAllocatable& operator=(const GFastAllocatable&) { return *this; }
};
