// Dates, volumes, identity of files and programs.
#include <winnetwk.h>
#include <windows.h>

#include "CDLLVersion.h"
#include "GDateTime.h"
#include "GExceptionLocation.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"

using namespace PWin32FileSystemText;

namespace {

// An open handle closed on every way out.
struct FileHandle {
    // Either INVALID_HANDLE_VALUE or null can be held; neither is closed.
    HANDLE handle;
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle()
    {
        if (IsValid())
            CloseHandle(handle);
    }
    bool IsValid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
};

// No access rights are asked for, which is enough to read the file's information. All sharing
// modes are given so files open elsewhere still open, and backup semantics let folders open too.
// The caller owns the returned handle.
HANDLE OpenForIdentity(const GPathName& path)
{
    const std::u16string text = ApiPath(path);
    return ::CreateFileW(text.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// DRIVE_UNKNOWN and any other value map to kUnknownVolume.
PWin32FileSystemImp::VolumeType FromDriveType(UINT type)
{
    switch (type) {
    case DRIVE_FIXED: return PWin32FileSystemImp::kFixedVolume;
    case DRIVE_REMOTE: return PWin32FileSystemImp::kNetworkVolume;
    case DRIVE_CDROM: return PWin32FileSystemImp::kCDROMVolume;
    case DRIVE_NO_ROOT_DIR: return PWin32FileSystemImp::kNoRootVolume;
    case DRIVE_REMOVABLE: return PWin32FileSystemImp::kRemovableVolume;
    case DRIVE_RAMDISK: return PWin32FileSystemImp::kRAMDiskVolume;
    default: return PWin32FileSystemImp::kUnknownVolume;
    }
}

// The volume path of a path, in its plain form: Windows answers the long
// form (\\?\C:\) for a path asked in it, so the paths of one volume compare
// equal only once both are in one form.
std::u16string VolumePathOf(const GPathName& path)
{
    const std::u16string text = ApiPath(path);
    // The buffer is zero-filled, so c_str() reads only up to the terminator Windows writes.
    std::u16string volume(cPathBufferLength, u'\0');
    if (!GetVolumePathNameW(text.c_str(), volume.data(), cPathBufferLength))
        ThrowLastError();
    GPathName root;
    root.SetNativePathString(FromWide(volume.c_str()));
    return Wide(root.GetNativePathString());
}

}  // namespace

// The times come from the directory entry found by FindFirstFileW, so the file is never opened.
// The search handle is closed at once. The time is kept as UTC, and milliseconds are dropped.
void PWin32FileSystemImp::ReadDate(const GPathName& path, bool creation, GDateTime& date)
{
    GExceptionLocation location(path);
    const std::u16string text = ApiPath(ResolveAlias(path));
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(text.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        ThrowLastError();
    if (!FindClose(search))
        ThrowLastError();
    SYSTEMTIME time{};
    if (!FileTimeToSystemTime(creation ? &entry.ftCreationTime : &entry.ftLastWriteTime, &time))
        ThrowLastError();
    date.Set(time.wDay, time.wMonth, time.wYear, time.wHour, time.wMinute, time.wSecond, true);
}

void PWin32FileSystemImp::WriteDate(const GPathName& path, bool creation, const GDateTime& date)
{
    GExceptionLocation location(path);
    const GPathName resolved = ResolveAlias(path);
    // Folders can be opened only with FILE_FLAG_BACKUP_SEMANTICS.
    const DWORD flags = FolderExists(resolved) ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
    const std::u16string text = ApiPath(resolved);
    FileHandle file(
        ::CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!file.IsValid())
        ThrowLastError();
    SYSTEMTIME time{};
    time.wYear = WORD(date.GetYear());
    time.wMonth = WORD(date.GetMonth());
    time.wDay = WORD(date.GetDay());
    time.wHour = WORD(date.GetHour());
    time.wMinute = WORD(date.GetMinute());
    time.wSecond = WORD(date.GetSecond());
    time.wMilliseconds = 777;
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&time, &fileTime))
        ThrowLastError();
    // A null pointer leaves that time unchanged, so only the chosen one of creation and last-write
    // time is set; access time is never touched.
    if (!SetFileTime(file.handle, creation ? &fileTime : nullptr, nullptr,
                     creation ? nullptr : &fileTime))
        ThrowLastError();
}

void PWin32FileSystemImp::GetCreationDateTime(const GPathName& path, GDateTime& date)
{
    ReadDate(path, true, date);
}

void PWin32FileSystemImp::GetModificationDateTime(const GPathName& path, GDateTime& date)
{
    ReadDate(path, false, date);
}

void PWin32FileSystemImp::SetCreationDateTime(const GPathName& path, const GDateTime& date)
{
    WriteDate(path, true, date);
}

void PWin32FileSystemImp::SetModificationDateTime(const GPathName& path, const GDateTime& date)
{
    WriteDate(path, false, date);
}

bool PWin32FileSystemImp::GetVolumeRoot(const GPathName& path, GPathName& root)
{
    const GString text = path.GetCrossPlatformString();
    const std::u16string units = Wide(text);
    // Without a leading "//", the root is the path's own root name, such as "C:", or empty for a
    // relative path.
    if (units.compare(0, 2, u"//") != 0) {
        root = path.GetRootName();
        return true;
    }
    const size_t slash = units.find(u'/', 2);
    root.Clear();
    // "//srv" and "//srv/" name no share, so the call returns false with an empty root.
    if (slash == std::u16string::npos || slash + 1 == units.size())
        return false;
    const size_t end = units.find(u'/', slash + 1);
    // With no further slash, end is npos and the whole text is taken: "//srv/docs/a" and
    // "//srv/docs" both give "//srv/docs".
    const std::u16string share = units.substr(0, end);
    root = GPathName(FromWide(share.c_str(), int32_t(share.size())));
    return true;
}

PWin32FileSystemImp::VolumeType PWin32FileSystemImp::GetVolumeType(const GPathName& path,
                                                                   bool resolve)
{
    GExceptionLocation location(path);
    GPathName root;
    if (!GetVolumeRoot(resolve ? ResolveAlias(path) : path, root))
        return kUnknownVolume;
    // An empty root is a relative path; a null root asks for the drive of the current directory.
    if (root.IsEmpty())
        return FromDriveType(GetDriveTypeW(nullptr));
    std::u16string native = Wide(root.GetNativePathString());
    // GetDriveTypeW needs the root with a trailing backslash, so "C:" becomes "C:\".
    if (native.empty() || native.back() != u'\\')
        native.push_back(u'\\');
    return FromDriveType(GetDriveTypeW(native.c_str()));
}

bool PWin32FileSystemImp::IsOnSameVolume(const GPathName& a, const GPathName& b)
{
    std::u16string first, second;
    {
        // Each path gets its own location scope, so a failure is tied to the path that failed.
        GExceptionLocation location(a);
        first = VolumePathOf(ResolveAlias(a));
    }
    {
        GExceptionLocation location(b);
        second = VolumePathOf(ResolveAlias(b));
    }
    // Volume paths are compared without regard to case.
    return _wcsicmp(first.c_str(), second.c_str()) == 0;
}

bool PWin32FileSystemImp::GetUNCPath(const GPathName& path, GPathName& unc)
{
    // The output starts as the input, so a false answer leaves the path unchanged.
    unc = path;
    if (Wide(path.GetCrossPlatformString()).compare(0, 2, u"//") == 0)
        return true;
    const std::u16string drive = Wide(path.GetRootName().GetNativePathString());
    if (drive.empty() || path.GetRootName().IsEmpty())
        return false;
    DWORD length = 0;
    // The first call, with no buffer, only asks for the length; a drive that is not mapped to a
    // network share does not answer ERROR_MORE_DATA and gives false.
    if (WNetGetConnectionW(drive.c_str(), nullptr, &length) != ERROR_MORE_DATA)
        return false;
    std::u16string remote(size_t(2) * length, u'\0');
    length = DWORD(remote.size());
    if (WNetGetConnectionW(drive.c_str(), remote.data(), &length) != NO_ERROR)
        return false;
    GPathName network;
    network.SetNativePathString(FromWide(remote.c_str()));
    // Only the root name is replaced: for "Z:/a/b", the two units "Z:" give way to the share's
    // cross-platform text, and "/a/b" stays.
    unc.SetCrossPlatformRootNameString(network.GetCrossPlatformString());
    return true;
}

bool PWin32FileSystemImp::IsSameFileOrFolder(const GPathName& a, const GPathName& b, bool)
{
    if (a.Equals(b))
        return true;
    try {
        return IsSameEntry(ResolveAlias(a), ResolveAlias(b));
    } catch (const GException&) {
        // Resolving either path can raise; that is taken as a mismatch.
        return false;  // a path that cannot be resolved names nothing
    }
}

bool PWin32FileSystemImp::IsSameEntry(const GPathName& a, const GPathName& b)
{
    if (a.Equals(b))
        return true;
    // Both paths are opened before either is checked, and FileHandle closes whichever opened.
    FileHandle first(OpenForIdentity(a));
    FileHandle second(OpenForIdentity(b));
    if (!first.IsValid() || !second.IsValid())
        return false;
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    if (!GetFileInformationByHandle(first.handle, &x) || !GetFileInformationByHandle(second.handle, &y))
        return false;
    // The same entry means the same volume serial and file index, and the size and last-write time
    // must match as well.
    return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
           x.nFileIndexLow == y.nFileIndexLow && x.nFileSizeHigh == y.nFileSizeHigh &&
           x.nFileSizeLow == y.nFileSizeLow &&
           x.ftLastWriteTime.dwLowDateTime == y.ftLastWriteTime.dwLowDateTime &&
           x.ftLastWriteTime.dwHighDateTime == y.ftLastWriteTime.dwHighDateTime;
}

bool PWin32FileSystemImp::IsApplication(const GPathName& path)
{
    GExceptionLocation location(path);
    try {
        const std::u16string text = ApiPath(ResolveAlias(path));
        DWORD type = 0;
        if (!GetBinaryTypeW(text.c_str(), &type))
            return false;
        // DOS, 16-bit Windows, PIF, 32-bit and 64-bit programs all count.
        return type == SCS_32BIT_BINARY || type == SCS_DOS_BINARY || type == SCS_WOW_BINARY ||
               type == SCS_PIF_BINARY || type == SCS_64BIT_BINARY;
    } catch (const GException&) {
        return false;
    }
}

void PWin32FileSystemImp::GetApplicationVersion(const GPathName& path, int32_t& major,
                                                int32_t& minor)
{
    GExceptionLocation location(path);
    // The outputs are zeroed first, so a failure leaves them at 0; the build number is read but
    // not returned.
    major = 0;
    minor = 0;
    int32_t build = 0;
    if (!CDLLVersion().GetFileVersion(ResolveAlias(path).GetWin32APIPathString(), major, minor, build))
        throw GSimpleException(40071);
}

void PWin32FileSystemImp::FindRealExecutable(const GPathName& in, GPathName& out)
{
    // The path is returned unchanged.
    out = in;
}
