#include "PWin32FileImp.h"

#include "GBuffer.h"
#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32SystemException.h"

namespace {

// The path for Win32 calls as zero-terminated UTF-16 of whole units.
std::u16string Win32Path(const GPathName& path)
{
    return PWin32FileSystemText::ApiPath(path);
}

const WCHAR* Units(const std::u16string& text)
{
    return text.c_str();
}

// Bit 4 makes missing folders on the way to the file, also when bit 8
// replaces the file.
DWORD CreationDisposition(int32_t mode, const GPathName& path)
{
    if (mode & PWin32FileImp::cModeOpenAlways) {
        typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;
        const GPathName folder = path.GetBranch();
        if (!FileSystem::FolderExists(folder))
            FileSystem::CreateFolder(folder);
    }
    if (mode & PWin32FileImp::cModeCreateAlways)
        return CREATE_ALWAYS;
    return (mode & PWin32FileImp::cModeOpenAlways) ? OPEN_ALWAYS : OPEN_EXISTING;
}

DWORD ShareMode(int32_t mode)
{
    if (!(mode & PWin32FileImp::cModeShareWrite))
        return FILE_SHARE_READ;
    return (mode & PWin32FileImp::cModeShareRead) ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_WRITE;
}

// The file keeps the attributes it has; a new one gets normal ones.
DWORD FlagsAndAttributes(int32_t mode, const std::u16string& win32Path)
{
    DWORD flags = GetFileAttributesW(Units(win32Path));
    if (flags == INVALID_FILE_ATTRIBUTES)
        flags = FILE_ATTRIBUTE_NORMAL;
    if (mode & PWin32FileImp::cModeWriteThrough)
        flags |= FILE_FLAG_WRITE_THROUGH;
    return flags;
}

// A leaf with wildcards would make the folder search match other files.
bool HasWildcards(const GPathName& path)
{
    const GString leaf = path.GetLeaf();
    return leaf.FindFirst(u'*') >= 0 || leaf.FindFirst(u'?') >= 0;
}

}  // namespace

PWin32FileImp::PWin32FileImp() : mHandle(INVALID_HANDLE_VALUE) {}

void PWin32FileImp::Open(int32_t mode)
{
    const GPathName& path = GetFilePath();
    const std::u16string win32Path = Win32Path(path);
    const DWORD disposition = CreationDisposition(mode, path);
    const DWORD access = ((mode & PWin32FileImp::cModeRead) ? GENERIC_READ : 0) |
                         ((mode & PWin32FileImp::cModeWrite) ? GENERIC_WRITE : 0);
    const HANDLE handle = CreateFileW(Units(win32Path), access, ShareMode(mode), nullptr,
                                      disposition, FlagsAndAttributes(mode, win32Path), nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        PWin32SystemException::CheckHandle(handle);
        return;
    }
    // The new handle is kept before the old one goes, so that a failing
    // close leaks nothing.
    const HANDLE previous = mHandle;
    mHandle = handle;
    if (previous != INVALID_HANDLE_VALUE)
        PWin32SystemException::CheckForErrors(CloseHandle(previous));
}

void PWin32FileImp::Reopen(int32_t mode)
{
    Close();
    Open(mode);
}

void PWin32FileImp::Close()
{
    if (mHandle == INVALID_HANDLE_VALUE)
        return;
    const HANDLE handle = mHandle;
    mHandle = INVALID_HANDLE_VALUE;
    PWin32SystemException::CheckForErrors(CloseHandle(handle));
}

int32_t PWin32FileImp::Read(GBuffer& buffer, int32_t count) const
{
    if (count < 0)
        count = 0;
    // Setting the length before asking for the pointer makes the buffer own
    // room for count bytes even when it borrowed its memory.
    buffer.SetLength(count);
    unsigned char* bytes = buffer.GetWritePtr();
    DWORD got = 0;
    const BOOL ok = ReadFile(mHandle, bytes, DWORD(count), &got, nullptr);
    if (!ok) {
        buffer.Clear();
        PWin32SystemException::CheckForErrors(ok);
        got = 0;
    }
    buffer.SetLength(int32_t(got));
    const int64_t cached = GetCachedPos();
    if (cached == -1)
        GetPos();
    else
        SetCachedPos(cached + got);
    return int32_t(got);
}

int32_t PWin32FileImp::Write(const GBuffer& buffer)
{
    const int32_t length = buffer.GetLength();
    DWORD put = 0;
    const BOOL ok = WriteFile(mHandle, buffer.GetPtr(), DWORD(length), &put, nullptr);
    PWin32SystemException::CheckForErrors(ok);
    if (ok && put != DWORD(length))
        throw PWin32SystemException(ERROR_WRITE_FAULT);
    const int64_t cached = GetCachedPos();
    if (cached == -1) {
        GetPos();
    } else {
        SetCachedPos(cached + length);
    }
    const int64_t position = GetCachedPos();
    const int64_t knownLength = GetCachedLength();
    if (knownLength != -1 && position > knownLength)
        SetCachedLength(position);
    return length;
}

int64_t PWin32FileImp::GetLength() const
{
    if (mHandle != INVALID_HANDLE_VALUE) {
        LARGE_INTEGER size;
        PWin32SystemException::CheckForErrors(GetFileSizeEx(mHandle, &size));
        return size.QuadPart;
    }
    const GPathName& path = GetFilePath();
    if (HasWildcards(path))
        return -1;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(Units(Win32Path(path)), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return -1;
    FindClose(search);
    return int64_t((uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
}

int64_t PWin32FileImp::GetFilePosition() const
{
    LARGE_INTEGER distance;
    distance.QuadPart = 0;
    LARGE_INTEGER position;
    position.QuadPart = 0;
    PWin32SystemException::CheckForErrors(
        SetFilePointerEx(mHandle, distance, &position, FILE_CURRENT));
    return position.QuadPart;
}

void PWin32FileImp::SetFilePosition() const
{
    const int64_t cached = GetCachedPos();
    // An unknown cached position is wherever the handle is.
    if (cached == -1 || GetFilePosition() == cached)
        return;
    LARGE_INTEGER distance;
    distance.QuadPart = cached;
    LARGE_INTEGER position;
    PWin32SystemException::CheckForErrors(
        SetFilePointerEx(mHandle, distance, &position, FILE_BEGIN));
    SetCachedPos(position.QuadPart);
}

void PWin32FileImp::SetRegionLocked(int64_t offset, int64_t length, bool lock)
{
    GExceptionLocation location(GetFilePath());
    const DWORD offsetLow = DWORD(uint64_t(offset));
    const DWORD offsetHigh = DWORD(uint64_t(offset) >> 32);
    const DWORD lengthLow = DWORD(uint64_t(length));
    const DWORD lengthHigh = DWORD(uint64_t(length) >> 32);
    const BOOL ok = lock ? LockFile(mHandle, offsetLow, offsetHigh, lengthLow, lengthHigh)
                         : UnlockFile(mHandle, offsetLow, offsetHigh, lengthLow, lengthHigh);
    PWin32SystemException::CheckForErrors(ok);
}
