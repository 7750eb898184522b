#pragma once
// Named kernel objects as files under <root>/kernel/<namespace>/, shared by
// the mutex and file-mapping calls. Internal to the stand-in.
//
// An object's file starts with one page of header (kind, size and, for a
// mutex, the robust process-shared pthread mutex); a mapping's bytes follow
// from the second page on. A file is made whole under a temporary name and
// published with link, so nobody sees it half made. Every process that holds
// the object has one open file description on it with a shared lock on byte
// 0; opening and closing decide under an exclusive lock on byte 1 (the gate),
// so that the last closer, and only it, removes the name. A file whose byte 0
// nobody holds (its holders were killed) counts as absent.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <string>

#include "wintypes.h"

namespace StandIn {
namespace Kernel {

enum class Kind : uint32_t { Mutex = 1, Mapping = 2 };

// One kernel object as this process holds it, shared by all its handles and
// views. Made and released through Open, Create and Release only.
struct Object {
    Kind kind = Kind::Mutex;
    uint64_t size = 0;  // a mapping's bytes
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // empty for an unnamed object
    void* header = nullptr;  // the mapped header page of a mutex
    int references = 0;  // handles and views; guarded by the object table
    std::atomic<int> held{0};  // this process's holds of a mutex

    pthread_mutex_t* Mutex() const;
    // A mutex's holder, kept beside it in the header: the holding thread's id
    // and its count of holds, written only by that thread while it holds the
    // mutex, so that a release can refuse a thread that holds nothing before
    // it reaches the unlock. NoteAcquired follows every successful wait (also
    // one that takes over from a holder that died); NoteReleased precedes the
    // unlock of a thread that HeldByCallingThread.
    void NoteAcquired();
    bool HeldByCallingThread() const;
    void NoteReleased();
    // File offset of a mapping's first byte.
    static off_t DataOffset();
};

// Opens the existing object of a name; null with the last error set: 2 when
// there is none, 6 when it is of another kind, 5 when another user's.
Object* Open(LPCSTR name, Kind kind);

// Opens the existing object of a name, or creates it with `size` bytes (a
// mapping) or unowned or owned by the calling thread (a mutex); a null name
// makes an unnamed object. `created` says which; null with the last error.
Object* Create(LPCSTR name, Kind kind, uint64_t size, bool initialOwner, bool& created);

// Takes one more reference; drops one, the last releasing the object.
void AddReference(Object* object);
void Release(Object* object);

}  // namespace Kernel
}  // namespace StandIn
