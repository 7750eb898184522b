// Free space, volume information and the error mode.
#include <windows.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "StandInFiles.h"

namespace {

using StandIn::Fail;

// The mode is only stored. The exchange hands back the previous mode atomically, starting from 0.
std::atomic<UINT> sErrorMode{0};

// A null output pointer means the caller does not want that value.
void Put(PULARGE_INTEGER out, unsigned long long value)
{
    if (out)
        out->QuadPart = value;
}

bool ToWide(LPCSTR text, std::u16string& wide)
{
    // Length -1 counts the terminator, so the first call's count includes it and the later count -
    // 1 drops it.
    const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (count <= 0)
        return false;
    std::vector<WCHAR> buffer(size_t(count), 0);
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, buffer.data(), count) != count)
        return false;
    wide.assign(buffer.data(), size_t(count - 1));
    return true;
}

// Copies a text and its terminator into a caller's buffer of `size` bytes.
bool PutText(LPSTR buffer, DWORD size, const char* text)
{
    // A null buffer needs no text. Otherwise the size must hold the terminator too, so "NTFS"
    // needs 5 bytes.
    if (!buffer)
        return true;
    const size_t length = std::strlen(text);
    if (size < length + 1)
        return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

}  // namespace

UINT SetErrorMode(UINT mode)
{
    return sErrorMode.exchange(mode);
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes)
{
    std::u16string folder;
    // A null directory means the current folder.
    if (directoryName)
        folder = directoryName;
    else if (!StandIn::CurrentFolder(folder))
        return FALSE;
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(folder.c_str(), path))
        return FALSE;
    struct stat folderStatus;
    // stat comes first so that a path to a file fails with ERROR_DIRECTORY instead of reporting
    // its volume's space.
    if (stat(path.posix.c_str(), &folderStatus) != 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    if (!S_ISDIR(folderStatus.st_mode))
        return Fail(ERROR_DIRECTORY), FALSE;
    struct statvfs space;
    if (statvfs(path.posix.c_str(), &space) != 0)
        return StandIn::FailWithErrno(errno, path.posix), FALSE;
    // Counts are in fragment units, so 1000 blocks of 4096 bytes give 4096000. f_bavail counts
    // blocks open to unprivileged users, f_bfree all free blocks.
    const unsigned long long unit = space.f_frsize;
    Put(freeBytesAvailableToCaller, unit * space.f_bavail);
    Put(totalNumberOfBytes, unit * space.f_blocks);
    Put(totalNumberOfFreeBytes, unit * space.f_bfree);
    // Success explicitly clears the last error.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength,
                           LPDWORD fileSystemFlags, LPSTR fileSystemNameBuffer,
                           DWORD fileSystemNameSize)
{
    std::u16string root;
    if (!rootPathName) {
        if (!StandIn::CurrentFolder(root))
            return FALSE;
    } else if (!ToWide(rootPathName, root))
        return Fail(ERROR_INVALID_NAME), FALSE;
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(root.c_str(), path))
        return FALSE;
    // Windows wants the root with its final separator.
    const bool endsInSeparator = !root.empty() && (root.back() == u'\\' || root.back() == u'/');
    // A root the caller names must resolve to a volume root and end in a separator. The current
    // folder used for a null root is exempt from the separator rule.
    if (!path.isVolumeRoot || (rootPathName && !endsInSeparator))
        return Fail(ERROR_DIR_NOT_ROOT), FALSE;
    struct statvfs space;
    if (statvfs(path.volume.folder.c_str(), &space) != 0)
        return StandIn::FailWithErrno(errno, path.volume.folder), FALSE;
    // The volume name is always empty and the file system always "NTFS". If the name buffer is too
    // small, the call fails with ERROR_BAD_LENGTH, though the volume name may already be written.
    if (!PutText(volumeNameBuffer, volumeNameSize, "") ||
        !PutText(fileSystemNameBuffer, fileSystemNameSize, "NTFS"))
        return Fail(ERROR_BAD_LENGTH), FALSE;
    if (volumeSerialNumber)
        *volumeSerialNumber = DWORD(space.f_fsid);
    if (maximumComponentLength)
        *maximumComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = 0x00000003;  // case-preserved and case-sensitive search
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
