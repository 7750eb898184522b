// Replacing files and folders so that the old one stays whole until its
// replacement is whole: new files are written beside the old one, old folders
// are moved aside, and the old one goes only after the swap.
#include "PWin32Replacement.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "GException.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"

using namespace PWin32FileSystemText;

namespace {

// Enough of the old name for a person to see what an aside name belongs to,
// short enough that the whole name stays within the file system's limit.
constexpr size_t cKeptNameUnits = 64;
// Unique names are tried this often; only "already exists" tries again.
constexpr int cNameAttempts = 100;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsTaken(DWORD code)
{
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

// A number for the next unique name: different between processes and between
// the calls of one process; exclusive creation makes the name unique.
uint32_t NextNumber()
{
    static const uint32_t seed = GetCurrentProcessId() * 2654435761u ^ GetTickCount();
    static std::atomic<uint32_t> calls{0};
    return seed + calls.fetch_add(1) * 0x9E3779B9u;
}

// "<stem, cut>.~<tag>-<8 hex digits>" in folder.
GPathName UniqueName(const GPathName& folder, const GString& stem, const char16_t* tag)
{
    std::u16string name = Wide(stem);
    if (name.size() > cKeptNameUnits)
        name.resize(IsHighSurrogate(name[cKeptNameUnits - 1]) ? cKeptNameUnits - 1 : cKeptNameUnits);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(NextNumber()));
    name += u".~";
    name += tag;
    name += u'-';
    name.append(digits, digits + 8);
    GPathName path = folder;
    path /= GPathName(FromWide(name.c_str(), int32_t(name.size())));
    return path;
}

void ThrowFailure(DWORD code)
{
    throw PWin32SystemException(int32_t(code));
}

// Makes something new under a unique name in folder: make tries one name
// (its long form) and says whether it made it. Only a name that is taken
// tries another; any other failure ends the call with its code.
template <typename Make>
GPathName MakeUnique(const GPathName& folder, const GString& stem, const char16_t* tag, const Make& make)
{
    for (int attempt = 1;; ++attempt) {
        const GPathName path = UniqueName(folder, stem, tag);
        if (make(ApiPath(path)))
            return path;
        const DWORD code = GetLastError();
        if (!IsTaken(code) || attempt == cNameAttempts)
            ThrowFailure(code);
    }
}

// True for a file that CreateFileW made, closing it.
bool Made(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Makes an empty file or folder under a new name beside target.
GPathName MakeBeside(const GPathName& target, const char16_t* tag, bool folder)
{
    return MakeUnique(target.GetBranch(), target.GetLeaf(), tag, [folder](const std::u16string& text) {
        if (folder)
            return CreateDirectoryW(text.c_str(), nullptr) != FALSE;
        return Made(CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    });
}

// Removes a file this call made, read-only or not; what cannot go stays
// under its own name.
void RemoveMadeFile(const GPathName& path)
{
    const std::u16string text = ApiPath(path);
    SetFileAttributesW(text.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(text.c_str());
}

// Fails with the code an overwrite in place would meet: a read-only file or
// a folder (5), a file open without sharing (32). A missing file is fine.
void RefuseLikeAnOverwrite(const GPathName& target)
{
    const std::u16string text = ApiPath(target);
    const HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return;
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
        ThrowIfError(code);
}

bool IsDotName(const WCHAR* name)
{
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

// An entry open elsewhere without delete sharing cannot be removed: 32.
void RefuseHeld(const GPathName& entry)
{
    const std::u16string text = ApiPath(entry);
    const HANDLE probe = CreateFileW(text.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return;
    }
    if (GetLastError() == ERROR_SHARING_VIOLATION)
        ThrowIfError(ERROR_SHARING_VIOLATION);
}

// A folder whose entries cannot be removed refuses the making of one too:
// a file made there (and gone again when closed) tells, where the system
// would only answer once the first entry is already gone.
void RefuseUnchangeable(const GPathName& folder)
{
    MakeUnique(folder, GString(), u"check", [](const std::u16string& text) {
        return Made(CreateFileW(text.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    });
}

// Whether the folder can be removed with everything in it, as the removal
// after a swap would remove it: links are removed, not entered.
void RefuseUnremovable(const GPathName& folder)
{
    RefuseHeld(folder);
    const DWORD attributes = GetFileAttributesW(ApiPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return;
    RefuseUnchangeable(folder);
    GPathName pattern = folder;
    pattern /= GPathName("*");
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(ApiPath(pattern).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    try {
        do {
            if (IsDotName(entry.cFileName))
                continue;
            GPathName path = folder;
            path /= GPathName(FromWide(entry.cFileName));
            const bool descend = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                 !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (descend)
                RefuseUnremovable(path);
            else
                RefuseHeld(path);
        } while (FindNextFileW(search, &entry));
    } catch (...) {
        FindClose(search);
        throw;
    }
    FindClose(search);
}

// Renames, replacing what is at to when replace is set; false with the
// Windows code.
bool Rename(const GPathName& from, const GPathName& to, bool replace, DWORD& code)
{
    const std::u16string fromText = ApiPath(from);
    const std::u16string toText = ApiPath(to);
    if (MoveFileExW(fromText.c_str(), toText.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return true;
    code = GetLastError();
    return false;
}

// Writes the new file beside target (after the checks of an overwrite in
// place) and has put rename it over; a failure of either removes it.
template <typename Put>
void WriteBesideAndPut(const GPathName& target, const PWin32Replacement::Writer& write, const Put& put)
{
    RefuseLikeAnOverwrite(target);
    const GPathName beside = MakeBeside(target, u"new", false);
    try {
        write(beside);
        put(beside);
    } catch (...) {
        RemoveMadeFile(beside);
        throw;
    }
}

}  // namespace

void PWin32Replacement::ReplaceFile(const GPathName& target, const Writer& write)
{
    WriteBesideAndPut(target, write, [&](const GPathName& beside) {
        DWORD code = 0;
        if (!Rename(beside, target, true, code))
            ThrowFailure(code);
    });
}

void PWin32Replacement::ReplaceStore(const GPathName& path, const Writer& write)
{
    const StoreTarget store = FindStoreTarget(path);
    WriteBesideAndPut(store.path, write, [&](const GPathName& beside) { PutStoreInPlace(beside, store); });
}

PWin32Replacement::StoreTarget PWin32Replacement::FindStoreTarget(const GPathName& path)
{
    for (int attempt = 1;; ++attempt) {
        // No access asked: the open meets no share mode and reaches folders
        // too, whose replacement then fails as it would have.
        const HANDLE file = CreateFileW(ApiPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND)
                ThrowFailure(code);
            return StoreTarget{path, false};
        }
        std::u16string buffer(cPathBufferLength, u'\0');
        const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), cPathBufferLength,
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        const DWORD code = length == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        CloseHandle(file);
        if (length > 0 && length < cPathBufferLength) {
            GPathName target;
            target.SetNativePathString(FromWide(buffer.c_str(), int32_t(length)));
            return StoreTarget{target, true};
        }
        // The file opened has no name any more: another writer replaced it
        // since. The one at the path now is looked at again.
        if (code != ERROR_FILE_NOT_FOUND || attempt == cNameAttempts)
            ThrowFailure(code);
    }
}

void PWin32Replacement::PutStoreInPlace(const GPathName& made, const StoreTarget& target)
{
    DWORD code = 0;
    if (!target.exists) {
        if (RenameToFreeName(made, target.path))
            return;
        // Taken, though the open found nothing: by a link that leads nowhere,
        // or by a file another writer made since.
        const StoreTarget now = FindStoreTarget(target.path);
        if (!now.exists)
            ThrowFailure(ERROR_FILE_NOT_FOUND);
        // Only a file at the very name may be replaced from beside it.
        if (!(now.path == target.path))
            ThrowFailure(ERROR_ALREADY_EXISTS);
    }
    if (!Rename(made, target.path, true, code))
        ThrowFailure(code);
}

bool PWin32Replacement::RenameToFreeName(const GPathName& from, const GPathName& to)
{
    DWORD code = 0;
    if (Rename(from, to, false, code))
        return true;
    if (!IsTaken(code))
        ThrowFailure(code);
    return false;
}

void PWin32Replacement::ReplaceFolder(const GPathName& target, const Placer& place)
{
    RefuseUnremovable(target);
    const GPathName aside = MakeBeside(target, u"old", true);
    GPathName old = aside;
    old /= GPathName(target.GetLeaf());
    DWORD code = 0;
    if (!Rename(target, old, false, code)) {
        RemoveDirectoryW(ApiPath(aside).c_str());
        ThrowFailure(code);
    }
    try {
        place();
    } catch (...) {
        // Back under its own name; should even that fail, it stays aside.
        if (Rename(old, target, false, code))
            RemoveDirectoryW(ApiPath(aside).c_str());
        throw;
    }
    // The new folder is in place: the old one may go now. What cannot go
    // (a file opened since the check) stays under the aside name; the
    // replacement itself has happened.
    try {
        GFileSystemBase<PWin32FileSystemImp>::RemoveFolder(aside, -1, 10);
    } catch (const GException&) {
    }
}
