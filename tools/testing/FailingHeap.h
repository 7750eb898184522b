#pragma once
#include <atomic>
#include <cstddef>

// The heap of a test program that links FailingHeap.cpp: it counts requests
// and throws std::bad_alloc at one chosen request, as an exhausted heap
// finally does, or at every request of a chosen range of sizes, as a heap too
// fragmented for blocks of that size does.
namespace FailingHeap {

// Requests made so far.
extern std::atomic<long> gRequests;
// The request that fails; -1: none.
extern std::atomic<long> gFailAt;
// Requests of gFailFromSize to gFailToSize bytes fail while gFailFromSize > 0.
extern std::atomic<std::size_t> gFailFromSize;
extern std::atomic<std::size_t> gFailToSize;
// Set when a chosen request has failed; the test clears it.
extern std::atomic<bool> gFailed;

}  // namespace FailingHeap
