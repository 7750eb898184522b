#pragma once
#include <cstdint>

#include "GBasicSignals.h"
#include "GEmptyMessage.h"
#include "GReceiver.h"

// Returns the allocator's cached memory to the heap in idle time: on each idle
// signal (100) at most 1,000 cached blocks, largest first.
class GAllocatorIdler : public GReceiver<GEmptyMessage> {
public:
    enum : int32_t { cIdleSignal = GBasicSignals::cIdleSignal };

    GAllocatorIdler();
    ~GAllocatorIdler() override = default;

    // Deletes the idler held before and keeps this one; null is allowed.
    static void SetInstance(GAllocatorIdler* idler);

private:
    void Receive(int32_t id, const GEmptyMessage& message) override;

    static GAllocatorIdler* sIdler;
};
