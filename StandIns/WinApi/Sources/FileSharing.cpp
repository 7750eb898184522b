// Share modes and byte-range locks over open-file-description locks, which
// belong to one open of a file: two handles of one process conflict just as
// handles of two processes do, and the locks go when the handle is closed.
//
// Share modes use single bytes far beyond any real data. An open holds a
// shared lock on the "access" byte of each kind it uses (read, write,
// delete) and on the "deny" byte of each kind it does not share. It then
// probes: another holder of the deny byte of a kind it uses, or of the access
// byte of a kind it denies, is a conflict. Taking before probing means two
// conflicting opens racing each other cannot both succeed.
#include <windows.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "StandInFiles.h"

namespace StandIn {

namespace {

// Byte ranges of LockFile end below this offset.
constexpr off_t kShareArea = INT64_MAX - 63;
constexpr off_t kShareAreaLength = 16;
constexpr DWORD kKinds[] = {kShareRead, kShareWrite, kShareDelete};

off_t AccessByte(DWORD kind)
{
    return kShareArea + (kind == kShareRead ? 0 : kind == kShareWrite ? 1 : 2);
}

off_t DenyByte(DWORD kind)
{
    return AccessByte(kind) + 8;
}

struct flock Region(short type, off_t start, off_t length)
{
    struct flock region = {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = start;
    region.l_len = length;
    region.l_pid = 0;
    return region;
}

bool SetLock(int fd, short type, off_t start, off_t length)
{
    struct flock region = Region(type, start, length);
    return fcntl(fd, F_OFD_SETLK, &region) == 0;
}

// Waits until this open is the only one of its file that may change the
// file's name: an flock of the open, exclusive, which a read-only open (a
// folder's) may take where a POSIX write lock needs an open for writing. The
// stand-in's holders hold it for one rename or delete; a file held for longer
// is held by another program's flock, and false tells that it is held.
bool WaitToChangeName(int fd)
{
    constexpr int kTries = 2000;
    constexpr useconds_t kPause = 1000;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;  // no flock here: nothing to wait for
        usleep(kPause);
    }
    return false;
}

// Whether another open holds a lock that a lock of `type` would meet.
bool OthersHold(int fd, short type, off_t start, off_t length)
{
    struct flock region = Region(type, start, length);
    if (fcntl(fd, F_OFD_GETLK, &region) != 0)
        return false;
    return region.l_type != F_UNLCK;
}

// A LockFile range as a POSIX region below the share-mode area.
void ClampRange(uint64_t offset, uint64_t length, off_t& start, off_t& count)
{
    const uint64_t limit = uint64_t(kShareArea);
    const uint64_t first = offset < limit ? offset : limit - 1;
    uint64_t end = offset + length < offset ? limit : offset + length;
    if (end > limit)
        end = limit;
    if (end <= first)
        end = first + 1;
    start = off_t(first);
    count = off_t(end - first);
}

}  // namespace

bool TakeShareLocks(int fd, DWORD access, DWORD share)
{
    for (DWORD kind : kKinds) {
        if (access & kind)
            SetLock(fd, F_RDLCK, AccessByte(kind), 1);
        if (!(share & kind))
            SetLock(fd, F_RDLCK, DenyByte(kind), 1);
    }
    bool conflict = false;
    for (DWORD kind : kKinds) {
        if ((access & kind) && OthersHold(fd, F_WRLCK, DenyByte(kind), 1))
            conflict = true;
        if (!(share & kind) && OthersHold(fd, F_WRLCK, AccessByte(kind), 1))
            conflict = true;
    }
    if (conflict)
        SetLock(fd, F_UNLCK, kShareArea, kShareAreaLength);
    return !conflict;
}

bool PathNamesDescriptor(const std::string& posix, int fd, bool follow, FileStatus& opened)
{
    FileStatus named;
    return StatDescriptor(fd, opened) && StatAt(AT_FDCWD, posix, follow, named) &&
           named.device == opened.device && named.inode == opened.inode;
}

DeleteAccess::DeleteAccess(const std::string& posix, bool changesName)
{
    // The deleting or renaming call acts on the name, so the locks must be on
    // the file the name stands for once they are held: a file renamed away
    // meanwhile is left, and the one now at the name looked at.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd_ = open(posix.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) {
            gone_ = errno == ENOENT;
            return;
        }
        refused_ = !TakeShareLocks(fd_, kShareDelete, kShareAll);
        if (!refused_ && changesName)
            refused_ = !WaitToChangeName(fd_);
        FileStatus opened;
        if (PathNamesDescriptor(posix, fd_, false, opened))
            return;
        close(fd_);
        fd_ = -1;
    }
    // A name that keeps changing hands is not given up by its holders.
    refused_ = true;
}

DeleteAccess::~DeleteAccess()
{
    if (fd_ >= 0)
        close(fd_);
}

bool LockByteRange(int fd, uint64_t offset, uint64_t length)
{
    if (length == 0)
        return true;
    off_t start, count;
    ClampRange(offset, length, start, count);
    if (SetLock(fd, F_WRLCK, start, count))
        return true;
    // A handle without write access still locks, as far as POSIX lets it.
    return errno == EBADF && SetLock(fd, F_RDLCK, start, count);
}

bool UnlockByteRange(int fd, uint64_t offset, uint64_t length)
{
    if (length == 0)
        return true;
    off_t start, count;
    ClampRange(offset, length, start, count);
    return SetLock(fd, F_UNLCK, start, count);
}

bool ByteRangeBlocked(int fd, uint64_t offset, uint64_t length, bool forWrite)
{
    if (length == 0)
        return false;
    off_t start, count;
    ClampRange(offset, length, start, count);
    return OthersHold(fd, forWrite ? F_WRLCK : F_RDLCK, start, count);
}

}  // namespace StandIn
