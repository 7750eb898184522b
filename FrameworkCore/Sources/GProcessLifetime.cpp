#include "GProcessLifetime.h"

#include "GAllocator.h"

// Constant-initialised: usable before any namespace-scope object is built.
GProcessLifetime::Entry GProcessLifetime::sEntries[cCapacity] = {};
std::atomic<int32_t> GProcessLifetime::sCount{0};

void GProcessLifetime::Add(void* object, void (*release)(void*))
{
    const int32_t slot = sCount.fetch_add(1);
    // The framework keeps a handful; beyond the table an object is only
    // never released, as it would be in a program.
    if (slot < cCapacity)
        sEntries[slot] = Entry{object, release};
}

void GProcessLifetime::ReleaseAll()
{
    int32_t count = sCount.exchange(0);
    if (count > cCapacity)
        count = cCapacity;
    while (count-- > 0) {
        const Entry entry = sEntries[count];
        sEntries[count] = Entry{nullptr, nullptr};
        entry.release(entry.object);
    }
    GAllocator::ReleaseInstance();
}
