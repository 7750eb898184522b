#pragma once
#include <atomic>

// The heap of a test program that links FailingHeap.cpp: it counts requests
// and throws std::bad_alloc at one chosen request, as an exhausted heap
// finally does.
namespace FailingHeap {

// Requests made so far.
extern std::atomic<long> gRequests;
// The request that fails; -1: none.
extern std::atomic<long> gFailAt;
// Set when the chosen request has failed; the test clears it.
extern std::atomic<bool> gFailed;

}  // namespace FailingHeap
