// Hints that spare reads and writes the byte-range lock query. A table of
// counters shared by every process of the user (a small file mapped from
// /dev/shm) counts, for each file's slot, the LockFile ranges held on it.
// A range is counted before it is taken and uncounted after it is given up,
// so a slot at zero means that no process holds a range on any file of that
// slot and the query can be skipped; any other value only asks for the query.
// A process that dies holding ranges leaves its counts behind: the files of
// those slots are then always queried, which is slower, never wrong.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "StandInFiles.h"

namespace StandIn {

namespace {

constexpr size_t kSlots = 65536;
using Counter = std::atomic<uint32_t>;
static_assert(Counter::is_always_lock_free, "the counters are shared between processes");

// The mapped table, or null where it cannot be had (then every read and
// write queries the locks).
Counter* MapTable()
{
    const std::string path = "/dev/shm/standin-byte-ranges-" + std::to_string(geteuid());
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    const size_t bytes = kSlots * sizeof(Counter);
    struct stat info;
    // Only a table of the user's own that nobody else may write.
    bool usable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                  (info.st_mode & 077) == 0;
    if (usable && size_t(info.st_size) < bytes)
        usable = ftruncate(fd, off_t(bytes)) == 0;
    void* table = usable ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    return table == MAP_FAILED ? nullptr : static_cast<Counter*>(table);
}

Counter* Table()
{
    static Counter* const table = MapTable();
    return table;
}

Counter* SlotOf(uint64_t device, uint64_t inode)
{
    Counter* table = Table();
    if (!table)
        return nullptr;
    uint64_t h = inode * 0x9E3779B97F4A7C15ull ^ device;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return table + (h % kSlots);
}

}  // namespace

bool ByteRangesMayBeHeld(uint64_t device, uint64_t inode)
{
    const Counter* slot = SlotOf(device, inode);
    return !slot || slot->load() != 0;
}

void NoteByteRangeTaking(uint64_t device, uint64_t inode)
{
    if (Counter* slot = SlotOf(device, inode))
        slot->fetch_add(1);
}

void NoteByteRangeGivenUp(uint64_t device, uint64_t inode)
{
    Counter* slot = SlotOf(device, inode);
    if (!slot)
        return;
    // Never below zero, whatever a crashed process left half done.
    uint32_t count = slot->load();
    while (count != 0 && !slot->compare_exchange_weak(count, count - 1)) {
    }
}

}  // namespace StandIn
