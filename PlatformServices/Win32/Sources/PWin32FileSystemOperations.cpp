// Testing, creating, removing, renaming and moving files and folders, the
// recycle bin and the attributes.
#include <shellapi.h>
#include <windows.h>

#include "GDateTime.h"
#include "GException.h"
#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GFileType.h"
#include "GFileSystemSupport.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32Replacement.h"

using namespace PWin32FileSystemText;

namespace {

// These attribute bits are passed as int32_t to GetFileAttribute and SetFileAttribute.
constexpr int32_t cReadOnly = FILE_ATTRIBUTE_READONLY;
constexpr int32_t cHidden = FILE_ATTRIBUTE_HIDDEN;

// The attributes, or INVALID_FILE_ATTRIBUTES with the last error set.
DWORD ReadAttributes(const GPathName& path)
{
    const std::u16string text = ApiPath(path);
    return GetFileAttributesW(text.c_str());
}

bool IsMissingCode(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// A relative path's parent is taken in the current folder.
GPathName ParentOf(const GPathName& path)
{
    return path.GetBranch();
}

bool EndsWithLinkExtension(const GString& name)
{
    // Compares the last four units case-sensitively: "a.lnk" matches, but "a.LNK" and "lnk" do
    // not.
    const int32_t length = name.GetLength();
    if (length < 4)
        return false;
    const std::u16string text = Wide(name);
    return text.compare(size_t(length - 4), 4, u".lnk") == 0;
}

}  // namespace

bool PWin32FileSystemImp::IsAtOrBelow(const GPathName& inner, const GPathName& folder)
{
    // Climbs through GetBranch and compares identity at each step, so another spelling or a
    // junction to the folder still counts. For inner C:\a\b and folder C:\a, it tests C:\a\b, then
    // C:\a, and returns true. The climb stops at an empty path or at the root, whose branch is
    // itself.
    for (GPathName at = inner; !at.IsEmpty();) {
        if (IsSameFileOrFolder(at, folder, false))
            return true;
        const GPathName up = at.GetBranch();
        if (up == at)
            break;
        at = up;
    }
    return false;
}

bool PWin32FileSystemImp::FolderExists(const GPathName& path)
{
    GExceptionLocation location(path);
    // An empty path stands for the current folder, which exists.
    if (path.IsEmpty())
        return true;
    const DWORD attributes = ReadAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!IsMissingCode(code))
            ThrowIfError(code);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return true;
    // A shortcut to a folder counts as a folder. Chains of shortcuts are followed through the
    // recursion.
    if (!IsAliasWithAttributes(path, int32_t(attributes)))
        return false;
    GPathName target;
    GetAliasTarget(path, target);
    return FolderExists(target);
}

bool PWin32FileSystemImp::FileExists(const GPathName& path)
{
    GExceptionLocation location(path);
    const DWORD attributes = ReadAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (!IsMissingCode(code))
            ThrowIfError(code);
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    try {
        if (!IsAliasWithAttributes(path, int32_t(attributes)))
            return true;
        GPathName target;
        GetAliasTarget(path, target);
        // A shortcut to a folder is not a file.
        return !FolderExists(target);
    } catch (const GException&) {
        // A shortcut whose target cannot be told is still a file.
        return true;
    }
}

bool PWin32FileSystemImp::CreateFolder(const GPathName& path)
{
    GExceptionLocation location(path);
    GPathName parent = ParentOf(path);
    if (parent.IsEmpty())
        GetCurrentFolder(parent);
    // Only the root is its own parent. A missing root raises 40068; an existing root answers
    // false, because there is nothing to create.
    const bool same = path == parent;
    if (!FolderExists(parent)) {
        if (same)
            throw GSimpleException(40068);
        // Creates missing ancestors first, recursively, up to one that exists.
        CreateFolder(parent);
    }
    if (same)
        return false;
    const std::u16string text = ApiPath(path);
    if (CreateDirectoryW(text.c_str(), nullptr))
        return true;
    const DWORD code = GetLastError();
    // A folder that appeared in the meantime answers false. If a file holds the name instead, the
    // error is raised.
    if (code == ERROR_ALREADY_EXISTS && FolderExists(path))
        return false;
    ThrowIfError(code);
    return false;
}

bool PWin32FileSystemImp::CreateFile(const GPathName& path)
{
    GExceptionLocation location(path);
    GPathName parent = ParentOf(path);
    if (parent.IsEmpty())
        GetCurrentFolder(parent);
    if (!FolderExists(parent))
        CreateFolder(parent);
    const std::u16string text = ApiPath(path);
    // CREATE_NEW never truncates an existing file; ERROR_FILE_EXISTS becomes false. The file is
    // left empty.
    const HANDLE file = ::CreateFileW(text.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_EXISTS)
        ThrowIfError(code);
    return false;
}

bool PWin32FileSystemImp::CreateFile(GPathName& path, const GFileType* type, bool replaceExtension)
{
    // The caller's path is changed in place, so it learns the name actually created.
    if (replaceExtension && type)
        path.ReplaceExtension(type->GetExtension());
    return CreateFile(path);
}

bool PWin32FileSystemImp::RemoveFile(const GPathName& path)
{
    GExceptionLocation location(path);
    // A shortcut whose target is a folder is refused here; RemoveFolderOnly accepts such
    // shortcuts.
    if (!FileExists(path)) {
        if (!IsAlias(path))
            return false;
        GPathName target;
        GetAliasTarget(path, target);
        if (FolderExists(target))
            return false;
    }
    // The read-only flag is cleared so DeleteFileW can succeed. It is restored only if the delete
    // fails.
    const bool wasLocked = GetFileAttribute(path, cReadOnly, false);
    if (wasLocked)
        SetFileAttribute(path, cReadOnly, false, false);
    const std::u16string text = ApiPath(path);
    if (DeleteFileW(text.c_str())) {
        // Windows may finish a deletion a little later.
        for (int i = 0; i < 20; ++i) {
            if (GetFileAttributesW(text.c_str()) == INVALID_FILE_ATTRIBUTES &&
                IsMissingCode(GetLastError()))
                break;
            PSystem::MilliSleep(50);
        }
        return true;
    }
    const DWORD code = GetLastError();
    if (wasLocked)
        SetFileAttribute(path, cReadOnly, true, false);
    // Only a missing file answers false. A missing path goes on to ThrowIfError.
    if (code == ERROR_FILE_NOT_FOUND)
        return false;
    ThrowIfError(code);
    return false;
}

bool PWin32FileSystemImp::RemoveFolderOnly(const GPathName& path)
{
    GExceptionLocation location(path);
    // Goes on for an existing folder, or for a shortcut that is not a file, that is, a shortcut to
    // a folder.
    if (!FolderExists(path) && (!IsAlias(path) || FileExists(path)))
        return false;
    const bool wasLocked = GetFileAttribute(path, cReadOnly, false);
    if (wasLocked)
        SetFileAttribute(path, cReadOnly, false, false);
    const std::u16string text = ApiPath(path);
    // RemoveDirectoryW removes only empty folders; contents are never touched.
    if (RemoveDirectoryW(text.c_str()))
        return true;
    DWORD code = GetLastError();
    // ERROR_DIRECTORY here means the path is a shortcut file, which DeleteFileW removes instead.
    if (code == ERROR_DIRECTORY && IsAlias(path)) {
        if (DeleteFileW(text.c_str()))
            return true;
        code = GetLastError();
    }
    if (wasLocked) {
        // When the read-only flag was changed, a failure is restored and reported as false instead
        // of raised.
        SetFileAttribute(path, cReadOnly, true, false);
        return false;
    }
    if (code == ERROR_FILE_NOT_FOUND)
        return false;
    ThrowIfError(code);
    return false;
}

void PWin32FileSystemImp::RenameFile(GPathName& path, const GString& newName, const GFileType* type,
                                     bool replaceExtension)
{
    // The new name stays in the same parent folder. A shortcut keeps its ".lnk": for example,
    // C:\d\x.lnk renamed to "y" becomes C:\d\y.lnk.
    GPathName renamed = ParentOf(path);
    renamed /= GPathName(newName);
    if (replaceExtension && type)
        renamed.ReplaceExtension(type->GetExtension());
    if (!EndsWithLinkExtension(newName) && IsAlias(path))
        renamed.ReplaceLeaf(renamed.GetLeaf() + GString(".lnk"));
    GExceptionLocation location(40075, path, renamed);
    if (!FileExists(path))
        throw PWin32SystemException(ERROR_FILE_NOT_FOUND);
    const std::u16string from = ApiPath(path);
    const std::u16string to = ApiPath(renamed);
    // The caller's path is updated only after the move succeeds.
    if (!MoveFileW(from.c_str(), to.c_str()))
        ThrowLastError();
    path = renamed;
}

void PWin32FileSystemImp::RenameFolder(GPathName& path, const GString& newName)
{
    GString name = newName;
    // The shortcut suffix is added the same way as in RenameFile; no type extension applies to
    // folders.
    if (!EndsWithLinkExtension(newName) && IsAlias(path))
        name += GString(".lnk");
    GPathName renamed = ParentOf(path);
    renamed /= GPathName(name);
    GExceptionLocation location(40075, path, renamed);
    if (!FolderExists(path))
        throw PWin32SystemException(ERROR_PATH_NOT_FOUND);
    const std::u16string from = ApiPath(path);
    const std::u16string to = ApiPath(renamed);
    if (!MoveFileW(from.c_str(), to.c_str()))
        ThrowLastError();
    path = renamed;
}

void PWin32FileSystemImp::MoveFileTo(const GPathName& file, const GPathName& folder,
                                     GPathName& result, bool overwrite)
{
    // The destination is the resolved folder plus the file's leaf name, and the caller gets it
    // back through result.
    result = ResolveAlias(folder);
    result /= GPathName(file.GetLeaf());
    GExceptionLocation location(40075, file, result);
    if (!FileExists(file))
        throw PWin32SystemException(ERROR_FILE_NOT_FOUND);
    bool locked = false;
    // A read-only file at the destination is unlocked so it can be replaced. It is locked again
    // afterwards, whether or not the move works.
    if (FileExists(result)) {
        locked = GetFileAttribute(result, cReadOnly, false);
        if (locked)
            SetFileAttribute(result, cReadOnly, false, false);
    } else {
        CreateFolder(folder);
    }
    // The creation time is read before the move and set on the result afterwards. This way the
    // result keeps it also when MOVEFILE_COPY_ALLOWED turns the move into a copy.
    GDateTime created;
    GetCreationDateTime(file, created);
    const std::u16string from = ApiPath(file);
    const std::u16string to = ApiPath(result);
    const DWORD flags = MOVEFILE_COPY_ALLOWED | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
    const bool moved = MoveFileExW(from.c_str(), to.c_str(), flags) != FALSE;
    const DWORD code = moved ? 0 : GetLastError();
    if (moved) {
        // The moved file carries the source's attributes. A read-only file is unlocked to set its
        // creation time and relocked at the end.
        locked = GetFileAttribute(result, cReadOnly, false);
        if (locked)
            SetFileAttribute(result, cReadOnly, false, false);
        SetCreationDateTime(result, created);
    }
    if (locked)
        SetFileAttribute(result, cReadOnly, true, false);
    // The code stays 0 when the move succeeded.
    ThrowIfError(code);
}

void PWin32FileSystemImp::MoveFileTo(const GPathName& file, const GPathName& folder,
                                     bool overwrite)
{
    GPathName scratch;
    MoveFileTo(file, folder, scratch, overwrite);
}

void PWin32FileSystemImp::MoveFolderTo(const GPathName& source, const GPathName& folder,
                                       GPathName& result, bool overwrite)
{
    GPathName destination = ResolveAlias(folder);
    destination /= GPathName(source.GetLeaf());
    // result names the intended destination unless anything below fails, in which case the catch
    // resets it to the source.
    result = destination;
    // Names the destination asked for, also once result names the source again.
    GExceptionLocation location(40075, source, destination);
    if (!FolderExists(source))
        throw PWin32SystemException(ERROR_FILE_NOT_FOUND);
    // Already there: replacing the "existing" destination would replace the
    // source itself.
    if (destination == source || IsSameFileOrFolder(destination, source, false))
        return;
    // A folder cannot go into itself. For example, source C:\a with folder C:\a\b gives
    // destination C:\a\b\a, which is refused with 40068. The check is made on the paths and by
    // identity on the destination's parent.
    if (GFileSystemSupport::IsBelow(destination, source) || IsAtOrBelow(destination.GetBranch(), source))
        throw GSimpleException(40068);
    // An existing destination is replaced only with overwrite, otherwise 40015 names the
    // destination. Replacing a folder that holds the source is also refused, because it would
    // remove the source.
    const bool replaces = FolderExists(destination);
    if (replaces) {
        if (!overwrite) {
            GExceptionLocation existing(destination);
            throw GSimpleException(40015);
        }
        if (GFileSystemSupport::IsBelow(source, destination) || IsAtOrBelow(source.GetBranch(), destination))
            throw GSimpleException(40068);
    }
    // The destination's parent, not the destination: a folder cannot be
    // moved onto one that exists.
    const GPathName parent = destination.GetBranch();
    // When replacing, the destination exists, so its parent does too.
    if (!replaces && !FolderExists(parent))
        CreateFolder(parent);
    try {
        if (replaces) {
            // A move that cannot happen fails before the old folder is touched.
            ThrowIfError(FolderMoveRefusal(source, destination));
            // The move runs as the callback passed to PWin32Replacement::ReplaceFolder.
            PWin32Replacement::ReplaceFolder(destination, [&] { MoveFolder(source, destination, overwrite); });
        } else {
            MoveFolder(source, destination, overwrite);
        }
    } catch (...) {
        // Any failure leaves result naming the source, then passes the exception on.
        result = source;
        throw;
    }
}

void PWin32FileSystemImp::MoveFolder(const GPathName& source, const GPathName& destination,
                                     bool overwrite)
{
    const std::u16string from = ApiPath(source);
    const std::u16string to = ApiPath(destination);
    const DWORD flags = MOVEFILE_COPY_ALLOWED | (overwrite ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(from.c_str(), to.c_str(), flags))
        ThrowLastError();
}

DWORD PWin32FileSystemImp::FolderMoveRefusal(const GPathName& source, const GPathName& result)
{
    // A folder (a junction too) moves only within its volume; a shortcut to
    // one is a file, which is copied across.
    const DWORD attributes = ReadAttributes(source);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !IsOnSameVolume(source, result.GetBranch()))
        return ERROR_NOT_SAME_DEVICE;
    // The move needs delete access to the source.
    const std::u16string text = ApiPath(source);
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder handle. FILE_FLAG_OPEN_REPARSE_POINT
    // probes a junction itself rather than its target. The wide sharing keeps the probe from
    // failing on handles others hold for reading or writing.
    const HANDLE probe = ::CreateFileW(text.c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(probe);
    return 0;
}

void PWin32FileSystemImp::MoveFileToTrash(const GPathName& path)
{
    MoveToTrash(path);
}

void PWin32FileSystemImp::MoveFolderToTrash(const GPathName& path)
{
    MoveToTrash(path);
}

void PWin32FileSystemImp::MoveToTrash(const GPathName& path)
{
    GExceptionLocation location(path);
    // The shell takes the plain form only; one too long for it fails here
    // with the shell's error, and nothing moves.
    std::u16string names = ShellPath(path);
    // c_str() adds one more zero, so the list ends in the two zeros that pFrom needs.
    names.push_back(u'\0');  // the list ends in a second zero unit
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    // FOF_ALLOWUNDO sends the item to the recycle bin instead of deleting it. The other flags
    // suppress all dialogs, and a name clash is resolved by renaming. Any nonzero result raises
    // 40072.
    operation.fFlags = FOF_SILENT | FOF_RENAMEONCOLLISION | FOF_NOCONFIRMATION | FOF_ALLOWUNDO |
                       FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
    if (SHFileOperationW(&operation) != 0)
        throw GSimpleException(40072);
}

bool PWin32FileSystemImp::GetFileAttribute(const GPathName& path, int32_t attribute, bool resolve)
{
    GExceptionLocation location(path);
    // resolve picks the alias target; without it, the shortcut's own attributes are read.
    const DWORD attributes = ReadAttributes(resolve ? ResolveAlias(path) : path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        ThrowLastError();
        return false;
    }
    return (attributes & DWORD(attribute)) != 0;
}

void PWin32FileSystemImp::SetFileAttribute(const GPathName& path, int32_t attribute, bool on,
                                           bool resolve)
{
    GExceptionLocation location(path);
    const GPathName target = resolve ? ResolveAlias(path) : path;
    const DWORD present = ReadAttributes(target);
    if (present == INVALID_FILE_ATTRIBUTES) {
        ThrowLastError();
        return;
    }
    // For example, present 0x21 with the read-only bit 0x01 turned off gives wanted 0x20. When
    // nothing changes, no write is made.
    const DWORD wanted = on ? (present | DWORD(attribute)) : (present & ~DWORD(attribute));
    if (wanted == present)
        return;
    const std::u16string text = ApiPath(target);
    if (!SetFileAttributesW(text.c_str(), wanted))
        ThrowLastError();
}

bool PWin32FileSystemImp::IsHidden(const GPathName& path)
{
    return GetFileAttribute(path, cHidden, false);
}

void PWin32FileSystemImp::SetHidden(const GPathName& path, bool hidden)
{
    SetFileAttribute(path, cHidden, hidden, false);
}

// Locking is the read-only attribute of the alias target; the Alias variants act on the shortcut
// itself.
PWin32FileSystemImp::LockedStatus PWin32FileSystemImp::GetObjectLocked(const GPathName& path)
{
    return GetFileAttribute(path, cReadOnly, true) ? kLocked : kUnlocked;
}

void PWin32FileSystemImp::SetObjectLocked(const GPathName& path, bool locked)
{
    SetFileAttribute(path, cReadOnly, locked, true);
}

PWin32FileSystemImp::LockedStatus PWin32FileSystemImp::GetAliasObjectLocked(const GPathName& path)
{
    return GetFileAttribute(path, cReadOnly, false) ? kLocked : kUnlocked;
}

void PWin32FileSystemImp::SetAliasObjectLocked(const GPathName& path, bool locked)
{
    SetFileAttribute(path, cReadOnly, locked, false);
}

bool PWin32FileSystemImp::FileInUse(const GPathName& path)
{
    const std::u16string text = ApiPath(ResolveAlias(path));
    // The open asks for no sharing, so any other open handle makes it fail. Every failure, a
    // missing file or denied access included, answers true.
    const HANDLE file = ::CreateFileW(text.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(file);
    return false;
}
