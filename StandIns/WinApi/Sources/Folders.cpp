// Making and removing folders, the current folder and the temporary folder.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "StandInFiles.h"

namespace {

using StandIn::Fail;

// The Windows convention of GetTempPathW and GetCurrentDirectoryW: the length
// without the terminator, or the size needed with it when it does not fit.
DWORD CopyOut(const std::u16string& text, DWORD bufferLength, LPWSTR buffer)
{
    const DWORD needed = DWORD(text.size() + 1);
    if (!buffer || bufferLength < needed)
        return needed;
    std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
    buffer[text.size()] = 0;
    return DWORD(text.size());
}

// "." names the current folder at any depth, where its path may not fit.
bool IsCurrentFolder(const std::string& posix)
{
    struct stat a, b;
    return stat(".", &a) == 0 && stat(posix.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(pathName, path, StandIn::PathUse::kFolderToMake))
        return FALSE;
    if (path.isVolumeRoot)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    if (mkdir(path.posix.c_str(), 0777) != 0) {
        if (errno == EEXIST)
            return Fail(ERROR_ALREADY_EXISTS), FALSE;
        if (errno == ENOENT)
            return Fail(ERROR_PATH_NOT_FOUND), FALSE;
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    }
    StandIn::FileStatus status;
    if (StandIn::StatPath(path.posix, status))
        StandIn::NoteCreated(status, 0);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(pathName, path))
        return FALSE;
    struct stat link;
    if (lstat(path.posix.c_str(), &link) != 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    StandIn::FileStatus status;
    if (!StandIn::StatPath(path.posix, status) || !status.IsDirectory())
        return Fail(ERROR_DIRECTORY), FALSE;
    if (path.isVolumeRoot)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    // A symbolic link to a folder goes as a link, as a directory junction does.
    if (S_ISLNK(link.st_mode))
        return unlink(path.posix.c_str()) == 0 ? TRUE : (StandIn::FailWithErrno(errno), FALSE);
    if (StandIn::AttributesOf(status) & FILE_ATTRIBUTE_READONLY)
        return Fail(ERROR_ACCESS_DENIED), FALSE;
    if (IsCurrentFolder(path.posix))
        return Fail(ERROR_SHARING_VIOLATION), FALSE;
    StandIn::DeleteAccess access(path.posix);
    if (access.Gone())
        return StandIn::FailWithErrno(ENOENT, path.posix), FALSE;
    if (access.Refused())
        return Fail(ERROR_SHARING_VIOLATION), FALSE;
    if (rmdir(path.posix.c_str()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST)
            return Fail(ERROR_DIR_NOT_EMPTY), FALSE;
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    }
    StandIn::ForgetKeptMetadata(status);
    return TRUE;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
    std::u16string current;
    if (!StandIn::CurrentFolder(current))
        return 0;
    return CopyOut(current, bufferLength, buffer);
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    return CopyOut(StandIn::TemporaryFolder() + u"\\", bufferLength, buffer);
}
