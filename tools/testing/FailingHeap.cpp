#include "FailingHeap.h"

#include <cstdlib>
#include <new>

#include "ReplacedGlobalNew.h"

namespace FailingHeap {

std::atomic<long> gRequests{0};
std::atomic<long> gFailAt{-1};
std::atomic<bool> gFailed{false};

}  // namespace FailingHeap

void* TestHeapAllocate(std::size_t size)
{
    const long request = FailingHeap::gRequests++;
    if (request == FailingHeap::gFailAt) {
        FailingHeap::gFailed = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void TestHeapRelease(void* p) noexcept
{
    std::free(p);
}
