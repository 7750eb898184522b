#include "FileReplacement.h"

#include <windows.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace StandIn {

namespace {

// What the stand-in keeps of a file stays with its inode; a file replaced by
// a rename loses its last name, so its entry goes with it. A link replaced
// is only a name (what it leads to keeps its own), and a file with other
// names lives on.
bool KeptEntryGoesWith(const std::string& target, FileStatus& replaced)
{
    return StatAt(AT_FDCWD, target, false, replaced) && !S_ISLNK(replaced.mode) &&
           replaced.links <= 1;
}

}  // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {}

FileReplacement::~FileReplacement()
{
    Discard();
}

std::string FileReplacement::NameBeside(const std::string& path, const char* kind)
{
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // Without the system's generator: the process, a count and the clock
        // still make names that differ from each other.
        static std::atomic<unsigned> counter{0};
        const uint64_t value = (uint64_t(getpid()) << 24) ^ (uint64_t(++counter) << 8) ^ FileTimeNow();
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    char text[2 * sizeof bytes + 1];
    for (size_t i = 0; i < sizeof bytes; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return FolderOf(path) + "/.standin-" + kind + "-" + text;
}

bool FileReplacement::Begin(mode_t mode)
{
    return MakeBeside(target_, "new", [&](const std::string& name) {
        fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        return fd_ >= 0;
    }, new_);
}

bool FileReplacement::Begin(const ReplacedFile& old, DWORD attributes)
{
    const FileStatus& was = old.status;
    if (!Begin(old.exists ? S_IRUSR | S_IWUSR : 0666))
        return false;
    FileStatus made;
    if (!StatDescriptor(fd_, made))
        return false;
    NoteCreated(made, attributes);
    if (!old.exists)
        return true;
    // The file takes the old one's place: its permissions, owner where this
    // process may give it, and its creation time, as an overwrite keeps it.
    struct stat owner;
    if (fstat(old.held, &owner) == 0 && (owner.st_uid != geteuid() || owner.st_gid != getegid()))
        (void)!fchown(fd_, owner.st_uid, owner.st_gid);
    if (fchmod(fd_, was.mode & 07777) != 0)
        return false;
    // Kept as the attributes are: a store that cannot take it leaves the
    // file its own creation time, not the write undone.
    SetKeptCreationTime(made, CreationTimeOf(was));
    return true;
}

bool FileReplacement::Write(const void* bytes, size_t size)
{
    const char* data = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd_, data + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

bool FileReplacement::Commit(bool replace)
{
    if (fd_ < 0)
        return errno = EBADF, false;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int error = errno;
        Discard();
        return errno = error, false;
    }
    FileStatus replaced;
    const bool forget = replace && KeptEntryGoesWith(target_, replaced);
    if (!Rename(new_, target_, replace)) {
        const int error = errno;
        Discard();
        return errno = error, false;
    }
    new_.clear();
    if (forget)
        ForgetKeptMetadata(replaced);
    return true;
}

void FileReplacement::Discard()
{
    if (new_.empty())
        return;
    const int error = errno;
    FileStatus made;
    if (StatAt(AT_FDCWD, new_, false, made))
        ForgetKeptMetadata(made);
    unlink(new_.c_str());
    new_.clear();
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    errno = error;
}

bool FileReplacement::Rename(const std::string& from, const std::string& to, bool replace)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), replace ? 0 : RENAME_NOREPLACE) == 0)
        return true;
    if (replace || errno != EINVAL || link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

bool FileReplacement::FinalTarget(const std::string& path, std::string& target)
{
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
        target = path;
        return true;
    }
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    target = resolved;
    std::free(resolved);
    return true;
}

bool FileReplacement::WriteWhole(const std::string& store, const void* bytes, size_t size, mode_t mode)
{
    std::string target;
    if (!FinalTarget(store, target))
        return false;
    FileReplacement replacement(target);
    return replacement.Begin(mode) && replacement.Write(bytes, size) && replacement.Commit();
}

}  // namespace StandIn
