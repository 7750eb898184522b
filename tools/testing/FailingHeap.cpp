#include "FailingHeap.h"

#include <cstdlib>
#include <new>

#include "ReplacedGlobalNew.h"

namespace FailingHeap {

std::atomic<long> gRequests{0};
std::atomic<long> gFailAt{-1};
std::atomic<std::size_t> gFailFromSize{0};
std::atomic<std::size_t> gFailToSize{0};
std::atomic<bool> gFailed{false};

}  // namespace FailingHeap

void* TestHeapAllocate(std::size_t size)
{
    const long request = FailingHeap::gRequests++;
    const std::size_t from = FailingHeap::gFailFromSize;
    if (request == FailingHeap::gFailAt || (from > 0 && size >= from && size <= FailingHeap::gFailToSize)) {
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
