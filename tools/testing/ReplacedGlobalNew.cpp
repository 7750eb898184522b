#include "ReplacedGlobalNew.h"

#include <new>

namespace {

void* AllocateNoThrow(std::size_t size) noexcept
{
    try {
        return TestHeapAllocate(size);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size)
{
    return TestHeapAllocate(size);
}
void* operator new[](std::size_t size)
{
    return TestHeapAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size);
}
void operator delete(void* p) noexcept
{
    TestHeapRelease(p);
}
void operator delete[](void* p) noexcept
{
    TestHeapRelease(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    TestHeapRelease(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    TestHeapRelease(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    TestHeapRelease(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    TestHeapRelease(p);
}
