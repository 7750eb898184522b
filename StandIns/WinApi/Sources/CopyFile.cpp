// File copies. The source is opened the way Windows opens it, and the
// destination passes the checks of Windows's open (share modes, read-only
// and hidden destinations, existing files) and is held, sharing nothing,
// while the copy is written beside it through a FileReplacement and renamed
// over it once whole: a copy that fails leaves the destination as it was.
// The attributes go on the copy before it takes the destination's place; a
// read-only source still gives a copy that this call could write.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace {

constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class HandleCloser {
public:
    explicit HandleCloser(HANDLE handle) : handle_(handle) {}
    ~HandleCloser()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

bool CopyBytes(int from, int to)
{
    struct stat info;
    if (fstat(from, &info) != 0)
        return false;
    char buffer[65536];
    off_t position = 0;
    while (position < info.st_size) {
        const ssize_t got = pread(from, buffer, sizeof buffer, position);
        if (got <= 0)
            return got == 0;
        if (pwrite(to, buffer, size_t(got), position) != got)
            return false;
        position += got;
    }
    return ftruncate(to, position) == 0;
}

// The source's last write time on the copy, as SetFileTime would put it.
bool SetWriteTime(int fd, const FILETIME& written)
{
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    const uint64_t value = StandIn::FromFileTimeStruct(written);
    if (value != 0 && value != ~uint64_t(0)) {
        int64_t seconds, nanoseconds;
        StandIn::UnixFromFileTime(value, seconds, nanoseconds);
        times[1].tv_sec = time_t(seconds);
        times[1].tv_nsec = long(nanoseconds);
    }
    return futimens(fd, times) == 0;
}

}  // namespace

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists)
{
    const DWORD attributes = GetFileAttributesW(existingFileName);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return StandIn::Fail(ERROR_ACCESS_DENIED), FALSE;
    HandleCloser from(CreateFileW(existingFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME written;
    if (from.Get() == INVALID_HANDLE_VALUE || !GetFileTime(from.Get(), nullptr, nullptr, &written))
        return FALSE;
    const StandIn::FileObject* source = StandIn::LookupFile(from.Get());
    if (!source)
        return FALSE;
    const DWORD kept = attributes & kCopiedAttributes;
    // A hidden or system destination is replaced only by a copy that keeps them.
    const DWORD created = FILE_ATTRIBUTE_NORMAL | (kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    StandIn::ReplacedFile destination;
    if (!StandIn::OpenForReplacing(newFileName, failIfExists ? CREATE_NEW : CREATE_ALWAYS, created,
                                   destination))
        return FALSE;
    StandIn::FileReplacement copy(destination.posix);
    if (copy.Begin(destination, kept ? kept : FILE_ATTRIBUTE_NORMAL) &&
        CopyBytes(source->Descriptor(), copy.Descriptor()) && SetWriteTime(copy.Descriptor(), written) &&
        copy.Commit(!failIfExists)) {
        // As the open that replaces a file says.
        SetLastError(destination.exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        return TRUE;
    }
    // A file made at the name meanwhile is kept, as CREATE_NEW would keep it.
    if (errno == EEXIST && failIfExists)
        return StandIn::Fail(ERROR_FILE_EXISTS), FALSE;
    return StandIn::FailWithErrno(errno, destination.posix), FALSE;
}
