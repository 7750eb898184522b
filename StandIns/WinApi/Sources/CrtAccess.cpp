// The C runtime's _waccess and _wchmod over the stand-in's attributes.
#include <io.h>
#include <windows.h>

#include <cerrno>

namespace {

// The errno the C runtime gives for a Windows error of the attribute calls.
int ErrnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_INVALID_NAME:
        return EINVAL;
    default:
        return EACCES;
    }
}

int Fail(int error)
{
    errno = error;
    return -1;
}

}  // namespace

int _waccess(const WCHAR* path, int mode)
{
    if (path == nullptr || (mode & ~6) != 0)
        return Fail(EINVAL);
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Fail(ErrnoFor(GetLastError()));
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((mode & 2) != 0 && !folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Fail(EACCES);
    return 0;
}

int _wchmod(const WCHAR* path, int mode)
{
    if (path == nullptr)
        return Fail(EINVAL);
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Fail(ErrnoFor(GetLastError()));
    // The bits SetFileAttributesW keeps: the kind of entry is no attribute.
    DWORD kept = attributes & ~(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    if ((mode & _S_IWRITE) != 0)
        kept &= ~FILE_ATTRIBUTE_READONLY;
    else
        kept |= FILE_ATTRIBUTE_READONLY;
    if (!SetFileAttributesW(path, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL))
        return Fail(ErrnoFor(GetLastError()));
    return 0;
}
