// What the stand-in keeps for the life of the process, for a module's end.
#include "StandInLifetime.h"

#include <atomic>
#include <cstdint>

namespace StandIn {

namespace {

struct Kept {
    void* object;
    void (*release)(void*);
};

// Constant-initialised: usable before any namespace-scope object is built.
// The stand-in keeps a few dozen tables; one beyond the room is only never
// released, as in a program.
constexpr int32_t kRoom = 64;
Kept sKept[kRoom] = {};
std::atomic<int32_t> sCount{0};

}  // namespace

void KeepForProcess(void* object, void (*release)(void*))
{
    const int32_t slot = sCount.fetch_add(1);
    if (slot < kRoom)
        sKept[slot] = Kept{object, release};
}

void ReleaseProcessTables()
{
    int32_t count = sCount.exchange(0);
    if (count > kRoom)
        count = kRoom;
    while (count-- > 0) {
        const Kept kept = sKept[count];
        sKept[count] = Kept{nullptr, nullptr};
        kept.release(kept.object);
    }
}

}  // namespace StandIn
