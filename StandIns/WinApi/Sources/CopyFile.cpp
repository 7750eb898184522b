// File copies. Both ends are opened the way Windows opens them, so share
// modes, read-only and hidden destinations and existing files give the
// errors Windows gives; the attributes are put on the copy last, so a
// read-only source still gives a copy that could be written.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    void Close()
    {
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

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
    const DWORD kept = attributes & kCopiedAttributes;
    // A hidden or system destination is replaced only by a copy that keeps them.
    const DWORD created = FILE_ATTRIBUTE_NORMAL | (kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    HandleCloser to(CreateFileW(newFileName, GENERIC_WRITE, 0, nullptr,
                                failIfExists ? CREATE_NEW : CREATE_ALWAYS, created, nullptr));
    if (to.Get() == INVALID_HANDLE_VALUE)
        return FALSE;
    const StandIn::FileObject* source = StandIn::LookupFile(from.Get());
    const StandIn::FileObject* copy = StandIn::LookupFile(to.Get());
    if (!source || !copy)
        return FALSE;
    if (!CopyBytes(source->Descriptor(), copy->Descriptor())) {
        const int error = errno;
        const std::string posix = copy->PosixPath();
        to.Close();
        unlink(posix.c_str());
        return StandIn::FailWithErrno(error, posix), FALSE;
    }
    if (!SetFileTime(to.Get(), nullptr, nullptr, &written))
        return FALSE;
    to.Close();
    return SetFileAttributesW(newFileName, kept ? kept : FILE_ATTRIBUTE_NORMAL);
}
