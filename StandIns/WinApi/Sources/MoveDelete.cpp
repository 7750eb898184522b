// Deleting and moving files and folders, and the copies that moves across
// volumes and into the recycle bin need.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace {

using StandIn::Fail;
using StandIn::FileStatus;

constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool CopyRange(int from, int to, off_t start, off_t end)
{
    off_t in = start, out = start;
    while (in < end) {
        const ssize_t copied = copy_file_range(from, &in, to, &out, size_t(end - in), 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return true;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        // No in-kernel copy between these files: copy through a buffer.
        char buffer[65536];
        while (in < end) {
            const ssize_t got = pread(from, buffer, size_t(std::min<off_t>(end - in, sizeof buffer)), in);
            if (got <= 0)
                return got == 0;
            if (pwrite(to, buffer, size_t(got), out) != got)
                return false;
            in += got;
            out += got;
        }
    }
    return true;
}

// Copies the data regions only, so a sparse file stays sparse.
bool CopyData(int from, int to, off_t size)
{
    off_t position = 0;
    while (position < size) {
        const off_t data = lseek(from, position, SEEK_DATA);
        if (data < 0)
            return errno == ENXIO || (errno == EINVAL && CopyRange(from, to, position, size));
        off_t hole = lseek(from, data, SEEK_HOLE);
        if (hole < 0)
            hole = size;
        if (!CopyRange(from, to, data, hole))
            return false;
        position = hole;
    }
    return true;
}

bool SameObject(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The status under which the stand-in keeps an entry's attributes; a link
// has none of its own (what the status would name is the file it leads to).
bool KeptStatus(const std::string& posix, const struct stat& entry, FileStatus& status)
{
    return !S_ISLNK(entry.st_mode) && StandIn::StatPath(posix, status);
}

// Copies from onto to across volumes through a FileReplacement: what stands
// at to (a file, or a link, which is replaced itself and never written
// through) stays as it was until the copy is complete, and a failed copy
// leaves nothing behind. Without replace, an entry that appeared at to
// meanwhile stays (EEXIST). False with errno.
bool CopyOnto(const std::string& from, const std::string& to, bool replace)
{
    StandIn::FileReplacement copy(to);
    return copy.Begin(S_IRUSR | S_IWUSR) && StandIn::CopyRegularFileInto(from, copy.Descriptor()) &&
           copy.Commit(replace);
}

}  // namespace

namespace StandIn {

bool CopyRegularFileInto(const std::string& from, int out)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::unique_ptr<int, void (*)(int*)> closeIn(new int(in), [](int* fd) {
        close(*fd);
        delete fd;
    });
    struct stat info;
    if (fstat(in, &info) != 0)
        return false;
    const timespec times[2] = {info.st_atim, info.st_mtim};
    bool copied = CopyData(in, out, info.st_size) && ftruncate(out, info.st_size) == 0;
    copied = copied && fchmod(out, info.st_mode & 07777) == 0 && futimens(out, times) == 0;
    const int error = errno;
    FileStatus source, copy;
    if (copied && StatDescriptor(in, source) && StatDescriptor(out, copy))
        NoteCreated(copy, AttributesOf(source) & kCopiedAttributes);
    errno = error;
    return copied;
}

bool CopyRegularFile(const std::string& from, const std::string& to)
{
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0)
        return false;
    const bool copied = CopyRegularFileInto(from, out);
    const int error = errno;
    close(out);
    errno = error;
    return copied;
}

bool CopyTree(const std::string& from, const std::string& to)
{
    struct stat info;
    if (lstat(from.c_str(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t length = readlink(from.c_str(), target, sizeof target - 1);
        if (length < 0)
            return false;
        target[length] = 0;
        return symlink(target, to.c_str()) == 0;
    }
    if (!S_ISDIR(info.st_mode))
        return CopyRegularFile(from, to);
    if (mkdir(to.c_str(), info.st_mode & 07777) != 0)
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(from.c_str()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !CopyTree(from + "/" + name, to + "/" + name))
            return false;
    }
    FileStatus source, copy;
    if (StatPath(from, source) && StatPath(to, copy))
        NoteCreated(copy, AttributesOf(source) & kCopiedAttributes);
    const timespec times[2] = {info.st_atim, info.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, 0);
    return true;
}

bool RemoveTree(const std::string& posix)
{
    struct stat info;
    if (lstat(posix.c_str(), &info) != 0)
        return false;
    FileStatus status;
    const bool known = KeptStatus(posix, info, status);
    if (S_ISDIR(info.st_mode)) {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(posix.c_str()), closedir);
        if (!dir)
            return false;
        while (const dirent* entry = readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && !RemoveTree(posix + "/" + name))
                return false;
        }
        dir.reset();
        if (rmdir(posix.c_str()) != 0)
            return false;
    } else if (unlink(posix.c_str()) != 0) {
        return false;
    }
    if (known && status.links <= 1)
        ForgetKeptMetadata(status);
    return true;
}

}  // namespace StandIn

BOOL DeleteFileW(LPCWSTR fileName)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path))
        return FALSE;
    // Held through the call, so that the file looked at is the one unlinked.
    StandIn::DeleteAccess access(path.posix);
    if (access.Gone())
        return StandIn::FailWithErrno(ENOENT, path.posix), FALSE;
    struct stat link;
    if (lstat(path.posix.c_str(), &link) != 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    if (S_ISLNK(link.st_mode))
        return unlink(path.posix.c_str()) == 0 ? TRUE : (StandIn::FailWithErrno(errno), FALSE);
    FileStatus status;
    if (!StandIn::StatPath(path.posix, status))
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    if (status.IsDirectory())
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    if (path.trailingSeparator)
        return Fail(ERROR_INVALID_NAME), FALSE;
    if (StandIn::AttributesOf(status) & FILE_ATTRIBUTE_READONLY)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    if (access.Refused())
        return Fail(ERROR_SHARING_VIOLATION), FALSE;
    if (unlink(path.posix.c_str()) != 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    if (status.links <= 1)
        StandIn::ForgetKeptMetadata(status);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName)
{
    return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags)
{
    if (flags & MOVEFILE_DELAY_UNTIL_REBOOT)
        return Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    if (!newFileName)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    StandIn::ResolvedPath from, to;
    if (!StandIn::ResolvePath(existingFileName, from) || !StandIn::ResolvePath(newFileName, to))
        return FALSE;
    // Held through the call, so that the source looked at below is the file
    // the rename moves: no other rename or delete can take the name from it
    // meanwhile (and a name whose file went is not taken for a new one).
    StandIn::DeleteAccess movedAccess(from.posix);
    if (movedAccess.Gone())
        return StandIn::FailWithErrno(ENOENT, from.posix), FALSE;
    struct stat source;
    if (lstat(from.posix.c_str(), &source) != 0)
        return StandIn::FailWithErrno(errno, from.posix), FALSE;
    if (from.isVolumeRoot || to.isVolumeRoot)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    const std::string parent = StandIn::FolderOf(to.posix);
    struct stat folder;
    if (stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return Fail(ERROR_PATH_NOT_FOUND), FALSE;

    struct stat target;
    const bool targetExists = lstat(to.posix.c_str(), &target) == 0;
    if (targetExists && SameObject(source, target)) {
        if (movedAccess.Refused())
            return Fail(ERROR_SHARING_VIOLATION), FALSE;
        // The same entry under another case of its name: only the case changes.
        const std::string renamed = parent + "/" + StandIn::ToUtf8(to.leaf);
        if (renamed == from.posix)
            return TRUE;
        return rename(from.posix.c_str(), renamed.c_str()) == 0
                   ? TRUE
                   : (StandIn::FailWithErrno(errno, renamed), FALSE);
    }
    FileStatus replaced;
    const bool replacedKnown = targetExists && StandIn::StatPath(to.posix, replaced);
    if (targetExists) {
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS), FALSE;
        if (S_ISDIR(target.st_mode) || S_ISDIR(source.st_mode))
            return Fail(ERROR_ACCESS_DENIED), FALSE;
        if (replacedKnown && (StandIn::AttributesOf(replaced) & FILE_ATTRIBUTE_READONLY))
            return Fail(ERROR_ACCESS_DENIED), FALSE;
    }
    // A link at the target goes itself; the file it leads to keeps its attributes.
    const bool forgetReplaced = replacedKnown && !S_ISLNK(target.st_mode) && replaced.links <= 1;
    // Only the moved file's name changes by this call: the replaced one is
    // checked, not held for its name (two moves onto each other's source
    // would wait for each other otherwise).
    StandIn::DeleteAccess replacedAccess(targetExists ? to.posix : std::string(), false);
    if (replacedAccess.Refused())
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    if (movedAccess.Refused())
        return Fail(ERROR_SHARING_VIOLATION), FALSE;

    if (from.volume.folder == to.volume.folder) {
        // Where nothing stood at the name, nothing made there meanwhile is
        // replaced either: the look above and the rename are not one step.
        if (StandIn::FileReplacement::Rename(from.posix, to.posix, targetExists)) {
            if (forgetReplaced)
                StandIn::ForgetKeptMetadata(replaced);
            return TRUE;
        }
        if (errno != EXDEV)
            return StandIn::FailWithErrno(errno, to.posix), FALSE;
    }
    // Another volume: files are copied and then deleted; folders do not move.
    if (S_ISDIR(source.st_mode) || !(flags & MOVEFILE_COPY_ALLOWED))
        return Fail(ERROR_NOT_SAME_DEVICE), FALSE;
    if (!CopyOnto(from.posix, to.posix, targetExists))
        return StandIn::FailWithErrno(errno, to.posix), FALSE;
    if (forgetReplaced)
        StandIn::ForgetKeptMetadata(replaced);
    // As on Windows, a source that cannot be deleted stays and the move succeeds.
    FileStatus moved;
    const bool movedKnown = KeptStatus(from.posix, source, moved);
    if (unlink(from.posix.c_str()) == 0 && movedKnown && moved.links <= 1)
        StandIn::ForgetKeptMetadata(moved);
    return TRUE;
}
