/*
 * Keeps one idler subscribed to the idle signal, which turns each idle message into a call to the
 * allocator's DoIdleTime.
 */
#include "GAllocatorIdler.h"

#include "GAllocator.h"

GAllocatorIdler* GAllocatorIdler::sIdler = nullptr;

GAllocatorIdler::GAllocatorIdler()
{
    Subscribe(cIdleSignal);
}

void GAllocatorIdler::SetInstance(GAllocatorIdler* idler)
{
    if (idler == sIdler)
        return;
    delete sIdler;
    sIdler = idler;
}

void GAllocatorIdler::Receive(int32_t, const GEmptyMessage&)
{
    GAllocator::GetInstance().DoIdleTime();
}
