// CreateFileW and the calls on its handles: reading, writing, the file
// pointer, the size, times, information and byte-range locks.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace {

using StandIn::Fail;
using StandIn::FileObject;
using StandIn::FileStatus;

// The attributes a new or overwritten file takes from CreateFileW's flags.
constexpr DWORD kCreationAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
    FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// What an access mask allows, with the generic rights mapped as for files.
struct Rights {
    bool readData = false;
    bool writeData = false;
    bool appendData = false;
    bool execute = false;
    bool remove = false;
    bool writeAttributes = false;

    explicit Rights(DWORD access)
    {
        if (access & GENERIC_ALL)
            access |= FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_EXECUTE | DELETE |
                      FILE_WRITE_ATTRIBUTES;
        if (access & GENERIC_READ)
            access |= FILE_READ_DATA;
        if (access & GENERIC_WRITE)
            access |= FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_ATTRIBUTES;
        if (access & GENERIC_EXECUTE)
            access |= FILE_EXECUTE;
        readData = access & FILE_READ_DATA;
        writeData = access & FILE_WRITE_DATA;
        appendData = access & FILE_APPEND_DATA;
        execute = access & FILE_EXECUTE;
        remove = access & DELETE;
        writeAttributes = access & FILE_WRITE_ATTRIBUTES;
    }

    bool Writes() const { return writeData || appendData; }

    // The kinds that share modes are checked against.
    DWORD ShareKinds() const
    {
        return (readData || execute ? StandIn::kShareRead : 0) |
               (Writes() ? StandIn::kShareWrite : 0) | (remove ? StandIn::kShareDelete : 0);
    }
};

int OpenFlags(DWORD flagsAndAttributes)
{
    int flags = O_CLOEXEC | O_NOCTTY;
    if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    return flags;
}

// Opens an existing file for reading and writing where POSIX allows it, so
// that every handle can take its share locks; access is checked by the
// stand-in. Falls back to reading only (a read-only file system, or not root).
int OpenExisting(const std::string& posix, int flags, bool needWrite)
{
    int fd = open(posix.c_str(), O_RDWR | flags);
    if (fd < 0 && !needWrite && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
        fd = open(posix.c_str(), O_RDONLY | flags);
    return fd;
}

struct OpenRequest {
    const StandIn::ResolvedPath* path;
    Rights rights;
    DWORD share;
    DWORD disposition;
    DWORD flags;
};

// The checks Windows makes before it opens an existing file or folder.
DWORD RefusalForExisting(const OpenRequest& request, const FileStatus& status, DWORD attributes)
{
    const bool overwrites =
        request.disposition == CREATE_ALWAYS || request.disposition == TRUNCATE_EXISTING;
    if (request.disposition == CREATE_NEW)
        return ERROR_FILE_EXISTS;
    if (status.IsDirectory()) {
        if (!(request.flags & FILE_FLAG_BACKUP_SEMANTICS) || overwrites)
            return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    }
    if (request.path->trailingSeparator)
        return ERROR_INVALID_NAME;
    if ((attributes & FILE_ATTRIBUTE_READONLY) && (request.rights.Writes() || overwrites))
        return ERROR_ACCESS_DENIED;
    // Overwriting a hidden or system file must name those attributes again.
    const DWORD mustRepeat = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    if (overwrites && (mustRepeat & ~request.flags))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Whether this thread may take the entry at `posix` out of its folder, as a
// rename or delete of it will: delete access stands for that right, which
// POSIX gives by the folder (writable and searchable, and in a folder with
// the sticky bit, the entry or the folder owned) where Windows gives it by
// the file's access list or the folder's right to delete children.
bool FolderLetsRemove(const std::string& posix)
{
    const size_t slash = posix.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = posix.substr(0, slash);
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    struct stat holder, entry;
    if (stat(folder.c_str(), &holder) != 0 || !(holder.st_mode & S_ISVTX) || lstat(posix.c_str(), &entry) != 0)
        return true;
    const uid_t self = geteuid();
    return self == 0 || holder.st_uid == self || entry.st_uid == self;
}

HANDLE Refuse(DWORD code)
{
    Fail(code);
    return INVALID_HANDLE_VALUE;
}

// A file that appears, vanishes or is renamed between the test, the open
// and the share check is looked at again this many times.
constexpr int kAttempts = 8;

enum class Attempt { kOpened, kLookAgain, kFailed };

// Makes a new file at the path with the share locks of `kinds` and `share`
// already on it (`locked`), as Windows makes a file and checks its sharing in
// one step: the file is made without a name in its folder, locked, and only
// then linked in at the path, which fails with EEXIST where a file was made
// meanwhile. Made at its name and locked after, another process could rename
// or remove the new file before the locks tell it that the file is held.
// Where the file system makes no unnamed files (or /proc is not there to link
// one), the file is made at its name and `locked` is false. -1 with errno.
int CreateLocked(const std::string& posix, int flags, DWORD kinds, DWORD share, bool& locked)
{
    locked = false;
    const int unnamed = open(StandIn::FolderOf(posix).c_str(), O_TMPFILE | O_RDWR | flags, 0666);
    if (unnamed >= 0) {
        // Nobody else can open a file without a name: these locks meet none.
        if (kinds)
            StandIn::TakeShareLocks(unnamed, kinds, share);
        const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, posix.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            locked = true;
            return unnamed;
        }
        const int error = errno;
        close(unnamed);
        if (error == EEXIST) {
            errno = error;
            return -1;
        }
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return -1;
    }
    return open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL | flags, 0666);
}

// Opens the file at the path (the existing one `checked` was made of, or a
// new one without it) and takes the request's share locks. The path must
// still name the file then: a rename or delete in another process acts on
// the name, and may have moved the file away after the open and before the
// locks, so that they check nothing against the handles of the file now at
// the path, and what the open does next (cutting it, writing it) would hit
// a file under another name. Such an open looks again instead.
Attempt OpenLocked(const OpenRequest& request, const FileStatus* checked, int& fd, DWORD& error)
{
    const std::string& posix = request.path->posix;
    const int flags = OpenFlags(request.flags);
    // An open without data access (attributes, times) neither meets nor
    // denies share modes.
    const DWORD kinds = request.rights.ShareKinds();
    bool locked = false;
    if (!checked)
        fd = CreateLocked(posix, flags, kinds, request.share, locked);
    else if (checked->IsDirectory())
        fd = open(posix.c_str(), O_RDONLY | O_DIRECTORY | flags);
    else
        fd = OpenExisting(posix, flags, request.rights.Writes());
    if (fd < 0) {
        // Gone since the test, or made since the test.
        if ((checked && errno == ENOENT) || (!checked && errno == EEXIST))
            return Attempt::kLookAgain;
        error = StandIn::ErrorForPath(errno, posix);
        return Attempt::kFailed;
    }
    const bool shared = !kinds || locked || StandIn::TakeShareLocks(fd, kinds, request.share);
    FileStatus opened;
    const bool atPath = StandIn::PathNamesDescriptor(posix, fd, true, opened) &&
                        (!checked || (opened.device == checked->device && opened.inode == checked->inode));
    if (atPath && shared)
        return Attempt::kOpened;
    close(fd);
    fd = -1;
    if (!atPath)
        return Attempt::kLookAgain;
    error = ERROR_SHARING_VIOLATION;
    return Attempt::kFailed;
}

// The checks before opening, after looking at the path: an existing file's,
// or those of a name where nothing is (`statError` says why the look
// failed). ERROR_SUCCESS when the open may go on.
DWORD RefusalBeforeOpening(const OpenRequest& request, bool exists, const FileStatus& status,
                           int statError)
{
    if (exists) {
        const StandIn::KeptMetadata kept = StandIn::ReadKeptMetadata(status);
        if (const DWORD refusal = RefusalForExisting(request, status, StandIn::AttributesOf(status, kept)))
            return refusal;
        if (request.rights.remove && !FolderLetsRemove(request.path->posix))
            return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    }
    if (statError != ENOENT)
        return StandIn::ErrorForPath(statError, request.path->posix);
    if (request.disposition == OPEN_EXISTING || request.disposition == TRUNCATE_EXISTING)
        return StandIn::ErrorForPath(ENOENT, request.path->posix);
    if (request.path->trailingSeparator)
        return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

// The handle of a file opened and locked by OpenLocked: a new file gets the
// attributes asked for, an existing one is cut where the disposition says so,
// only now that the share check passed.
HANDLE MakeHandle(const OpenRequest& request, int fd, bool created)
{
    const std::string& posix = request.path->posix;
    FileStatus opened;
    StandIn::StatDescriptor(fd, opened);
    const DWORD attributes = (request.flags & kCreationAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    if (created) {
        StandIn::NoteCreated(opened, attributes);
    } else if (request.disposition == CREATE_ALWAYS || request.disposition == TRUNCATE_EXISTING) {
        // An empty file is empty already: no call to cut it.
        if (opened.size != 0 && ftruncate(fd, 0) != 0) {
            const int error = errno;
            close(fd);
            return Refuse(StandIn::ErrorForPath(error, posix));
        }
        StandIn::SetKeptAttributes(opened, attributes);
    }
    auto* object = new FileObject(fd, posix);
    object->canRead = request.rights.readData || request.rights.execute;
    object->canWrite = request.rights.Writes();
    object->appendOnly = request.rights.appendData && !request.rights.writeData;
    object->canWriteAttributes = request.rights.writeAttributes;
    object->isDirectory = opened.IsDirectory();
    object->deleteOnClose = (request.flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    object->device = opened.device;
    object->inode = opened.inode;
    const bool reportsExisting =
        !created && (request.disposition == CREATE_ALWAYS || request.disposition == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return StandIn::RegisterHandle(object);
}

HANDLE OpenOrCreate(const OpenRequest& request)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        FileStatus status;
        const bool exists = StandIn::StatPath(request.path->posix, status);
        if (const DWORD refusal = RefusalBeforeOpening(request, exists, status, exists ? 0 : errno))
            return Refuse(refusal);
        int fd = -1;
        DWORD error = ERROR_SUCCESS;
        const Attempt attempted = OpenLocked(request, exists ? &status : nullptr, fd, error);
        if (attempted == Attempt::kFailed)
            return Refuse(error);
        if (attempted == Attempt::kOpened)
            return MakeHandle(request, fd, !exists);
    }
    return Refuse(ERROR_SHARING_VIOLATION);
}

// What a replacing write replaces: the file a link at the path leads to, as
// an open would write through the link; a link that leads nowhere is
// replaced itself.
std::string ReplacedPath(const std::string& posix)
{
    std::string target;
    return StandIn::FileReplacement::FinalTarget(posix, target) ? target : posix;
}

bool CurrentPosition(int fd, uint64_t& position)
{
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return false;
    position = uint64_t(at);
    return true;
}

uint64_t Combine(DWORD low, DWORD high)
{
    return (uint64_t(high) << 32) | low;
}

bool Overlap(const FileObject::Range& a, uint64_t offset, uint64_t length)
{
    if (a.length == 0 || length == 0)
        return false;
    return offset < a.offset + a.length && a.offset < offset + length;
}

// A FILETIME argument of SetFileTime that asks for a change.
bool ChangesTime(const FILETIME* time)
{
    if (!time)
        return false;
    const uint64_t value = StandIn::FromFileTimeStruct(*time);
    return value != 0 && value != ~uint64_t(0);
}

}  // namespace

namespace StandIn {

FileObject::~FileObject()
{
    if (deleteOnClose) {
        FileStatus byHandle, byName;
        if (StatDescriptor(fd_, byHandle) && StatPath(posix_, byName) &&
            byHandle.device == byName.device && byHandle.inode == byName.inode &&
            unlink(posix_.c_str()) == 0 && byHandle.links <= 1)
            ForgetKeptMetadata(byHandle);
    }
    close(fd_);
    // Closing gave up every range the handle held.
    for (size_t i = 0; i < ranges.size(); ++i)
        NoteByteRangeGivenUp(device, inode);
}

bool FileObject::RangeBlocked(uint64_t length, bool forWrite) const
{
    if (!ByteRangesMayBeHeld(device, inode))
        return false;
    uint64_t position = 0;
    return CurrentPosition(fd_, position) && ByteRangeBlocked(fd_, position, length, forWrite);
}

FileObject* LookupFile(HANDLE handle)
{
    HandleObject* object = LookupHandle(handle);
    if (!object)
        return nullptr;
    auto* file = dynamic_cast<FileObject*>(object);
    if (!file)
        Fail(ERROR_INVALID_HANDLE);
    return file;
}

ReplacedFile::~ReplacedFile()
{
    if (held >= 0)
        close(held);
}

bool OpenForReplacing(const WCHAR* fileName, DWORD disposition, DWORD flagsAndAttributes,
                      ReplacedFile& file)
{
    if (!ResolvePath(fileName, file.path))
        return false;
    if (file.path.isVolumeRoot)
        return Fail(ERROR_ACCESS_DENIED), false;
    // Writing, and deleting the old file once the new one is whole, sharing
    // nothing meanwhile.
    const OpenRequest request{&file.path, Rights(GENERIC_WRITE | DELETE), 0, disposition,
                              flagsAndAttributes};
    const std::string& posix = file.path.posix;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        file.exists = StatPath(posix, file.status);
        const int statError = file.exists ? 0 : errno;
        if (const DWORD refusal = RefusalBeforeOpening(request, file.exists, file.status, statError))
            return Fail(refusal), false;
        if (!file.exists) {
            // The new file is made beside the name, in a folder that must be there.
            const DWORD missing = ErrorForPath(ENOENT, posix);
            if (missing != ERROR_FILE_NOT_FOUND)
                return Fail(missing), false;
            file.posix = posix;
            return true;
        }
        DWORD error = ERROR_SUCCESS;
        const Attempt attempted = OpenLocked(request, &file.status, file.held, error);
        if (attempted == Attempt::kFailed)
            return Fail(error), false;
        if (attempted == Attempt::kOpened) {
            file.posix = ReplacedPath(posix);
            return true;
        }
    }
    return Fail(ERROR_SHARING_VIOLATION), false;
}

}  // namespace StandIn

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE)
{
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
        return Refuse(ERROR_INVALID_PARAMETER);
    const Rights rights(desiredAccess);
    if (creationDisposition == TRUNCATE_EXISTING && !rights.writeData)
        return Refuse(ERROR_INVALID_PARAMETER);
    if (flagsAndAttributes & FILE_FLAG_OVERLAPPED)
        return Refuse(ERROR_CALL_NOT_IMPLEMENTED);
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path))
        return INVALID_HANDLE_VALUE;
    if (path.isVolumeRoot && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))
        return Refuse(ERROR_ACCESS_DENIED);
    const OpenRequest request{&path, rights, shareMode & StandIn::kShareAll, creationDisposition,
                              flagsAndAttributes};
    return OpenOrCreate(request);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped)
{
    if (bytesRead)
        *bytesRead = 0;
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    if (overlapped)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (object->isDirectory)
        return Fail(ERROR_INVALID_FUNCTION), FALSE;
    if (!object->canRead)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    const int fd = object->Descriptor();
    if (object->RangeBlocked(bytesToRead, false))
        return Fail(ERROR_LOCK_VIOLATION), FALSE;
    DWORD total = 0;
    while (total < bytesToRead) {
        const ssize_t got = read(fd, static_cast<char*>(buffer) + total, bytesToRead - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return StandIn::FailWithErrno(errno), FALSE;
        if (got == 0)
            break;
        total += DWORD(got);
    }
    if (bytesRead)
        *bytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped)
{
    if (bytesWritten)
        *bytesWritten = 0;
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    if (overlapped)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (object->isDirectory)
        return Fail(ERROR_INVALID_FUNCTION), FALSE;
    if (!object->canWrite)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    const int fd = object->Descriptor();
    if (object->appendOnly)
        lseek(fd, 0, SEEK_END);
    if (object->RangeBlocked(bytesToWrite, true))
        return Fail(ERROR_LOCK_VIOLATION), FALSE;
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t put = write(fd, static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (bytesWritten)
                *bytesWritten = total;
            return StandIn::FailWithErrno(put < 0 ? errno : ENOSPC), FALSE;
        }
        total += DWORD(put);
    }
    if (bytesWritten)
        *bytesWritten = total;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPointer,
                      DWORD moveMethod)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    const int fd = object->Descriptor();
    int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        base = lseek(fd, 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat info;
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    }
    if (base < 0)
        return StandIn::FailWithErrno(errno), FALSE;
    const int64_t target = base + distance.QuadPart;
    if (target < 0)
        return Fail(ERROR_NEGATIVE_SEEK), FALSE;
    if (lseek(fd, off_t(target), SEEK_SET) < 0)
        return StandIn::FailWithErrno(errno), FALSE;
    if (newPointer)
        newPointer->QuadPart = target;
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    FileStatus status;
    if (!StandIn::StatDescriptor(object->Descriptor(), status))
        return StandIn::FailWithErrno(errno), FALSE;
    size->QuadPart = status.IsDirectory() ? 0 : int64_t(status.size);
    return TRUE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creationTime, LPFILETIME lastAccessTime,
                 LPFILETIME lastWriteTime)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    FileStatus status;
    if (!StandIn::StatDescriptor(object->Descriptor(), status))
        return StandIn::FailWithErrno(errno), FALSE;
    if (creationTime)
        *creationTime = StandIn::ToFileTimeStruct(StandIn::CreationTimeOf(status));
    if (lastAccessTime)
        *lastAccessTime = StandIn::ToFileTimeStruct(
            StandIn::FileTimeFromUnix(status.accessSeconds, status.accessNanoseconds));
    if (lastWriteTime)
        *lastWriteTime = StandIn::ToFileTimeStruct(
            StandIn::FileTimeFromUnix(status.writeSeconds, status.writeNanoseconds));
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creationTime, const FILETIME* lastAccessTime,
                 const FILETIME* lastWriteTime)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    if (!object->canWriteAttributes)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    for (const FILETIME* time : {creationTime, lastAccessTime, lastWriteTime})
        if (ChangesTime(time) && (StandIn::FromFileTimeStruct(*time) >> 63))
            return Fail(ERROR_INVALID_PARAMETER), FALSE;
    timespec times[2];
    const FILETIME* given[2] = {lastAccessTime, lastWriteTime};
    for (int i = 0; i < 2; ++i) {
        if (!ChangesTime(given[i])) {
            times[i].tv_sec = 0;
            times[i].tv_nsec = UTIME_OMIT;
            continue;
        }
        int64_t seconds, nanoseconds;
        StandIn::UnixFromFileTime(StandIn::FromFileTimeStruct(*given[i]), seconds, nanoseconds);
        times[i].tv_sec = time_t(seconds);
        times[i].tv_nsec = long(nanoseconds);
    }
    const int fd = object->Descriptor();
    if (futimens(fd, times) != 0)
        return StandIn::FailWithErrno(errno), FALSE;
    if (ChangesTime(creationTime)) {
        FileStatus status;
        if (!StandIn::StatDescriptor(fd, status) ||
            !StandIn::SetKeptCreationTime(status, StandIn::FromFileTimeStruct(*creationTime)))
            return Fail(ERROR_ACCESS_DENIED), FALSE;
    }
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    if (!information)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    FileStatus status;
    if (!StandIn::StatDescriptor(object->Descriptor(), status))
        return StandIn::FailWithErrno(errno), FALSE;
    const StandIn::KeptMetadata kept = StandIn::ReadKeptMetadata(status);
    const uint64_t size = status.IsDirectory() ? 0 : status.size;
    information->dwFileAttributes = StandIn::AttributesOf(status, kept);
    information->ftCreationTime = StandIn::ToFileTimeStruct(StandIn::CreationTimeOf(status, kept));
    information->ftLastAccessTime = StandIn::ToFileTimeStruct(
        StandIn::FileTimeFromUnix(status.accessSeconds, status.accessNanoseconds));
    information->ftLastWriteTime = StandIn::ToFileTimeStruct(
        StandIn::FileTimeFromUnix(status.writeSeconds, status.writeNanoseconds));
    information->dwVolumeSerialNumber = DWORD(status.device ^ (status.device >> 32));
    information->nFileSizeHigh = DWORD(size >> 32);
    information->nFileSizeLow = DWORD(size);
    information->nNumberOfLinks = status.links;
    information->nFileIndexHigh = DWORD(status.inode >> 32);
    information->nFileIndexLow = DWORD(status.inode);
    return TRUE;
}

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    const uint64_t offset = Combine(offsetLow, offsetHigh);
    const uint64_t length = Combine(lengthLow, lengthHigh);
    std::lock_guard<std::mutex> lock(object->rangesMutex);
    for (const FileObject::Range& held : object->ranges)
        if (Overlap(held, offset, length))
            return Fail(ERROR_LOCK_VIOLATION), FALSE;
    StandIn::NoteByteRangeTaking(object->device, object->inode);
    if (!StandIn::LockByteRange(object->Descriptor(), offset, length)) {
        const int error = errno;
        StandIn::NoteByteRangeGivenUp(object->device, object->inode);
        const bool heldElsewhere = error == EAGAIN || error == EACCES;
        return Fail(heldElsewhere ? ERROR_LOCK_VIOLATION : StandIn::ErrorFromErrno(error)), FALSE;
    }
    try {
        object->ranges.push_back({offset, length});
    } catch (...) {
        StandIn::UnlockByteRange(object->Descriptor(), offset, length);
        StandIn::NoteByteRangeGivenUp(object->device, object->inode);
        return Fail(ERROR_NOT_ENOUGH_MEMORY), FALSE;
    }
    return TRUE;
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    FileObject* object = StandIn::LookupFile(file);
    if (!object)
        return FALSE;
    const uint64_t offset = Combine(offsetLow, offsetHigh);
    const uint64_t length = Combine(lengthLow, lengthHigh);
    std::lock_guard<std::mutex> lock(object->rangesMutex);
    for (auto held = object->ranges.begin(); held != object->ranges.end(); ++held) {
        if (held->offset == offset && held->length == length) {
            StandIn::UnlockByteRange(object->Descriptor(), offset, length);
            object->ranges.erase(held);
            StandIn::NoteByteRangeGivenUp(object->device, object->inode);
            return TRUE;
        }
    }
    return Fail(ERROR_NOT_LOCKED), FALSE;
}
