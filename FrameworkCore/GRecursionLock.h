#pragma once
#include <cstdint>

#include "GNonCopyable.h"

// Re-entry guard over a caller-owned counter whose starting value is the number
// of nested entries allowed. The guarded work runs only while the lock is open;
// the counter is restored either way. Not thread-safe: it guards one thread.
class GRecursionLock : private GNonCopyable {
public:
    explicit GRecursionLock(int32_t& counter) : mCounter(&counter) { --*mCounter; }
    ~GRecursionLock() { ++*mCounter; }

    bool IsOpen() const { return *mCounter >= 0; }
    bool IsClosed() const { return *mCounter < 0; }

private:
    int32_t* mCounter;
};
