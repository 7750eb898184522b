// Shell deletion (into the recycle bin or for good) and shell attributes.
//
// The recycle bin is the folder <root>/recycle_bin. Each item moves there as
// "$R<id><extension>", beside "$I<id>" that records where it came from and
// when it was deleted ("path=<Windows path>", "deleted=<FILETIME>"); the
// record is written first, so an item in the bin always has one.
#include <windows.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include "FileReplacement.h"
#include "StandInFiles.h"

namespace {

// DE_INVALIDFILES: the shell's answer for a source path it cannot read.
constexpr int kInvalidFiles = 0x7C;

std::string RecycleBinFolder()
{
    return StandIn::Root() + "/recycle_bin";
}

std::string ExtensionOf(const std::string& posix)
{
    const std::string leaf = posix.substr(posix.find_last_of('/') + 1);
    const size_t dot = leaf.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : leaf.substr(dot);
}

// Windows will not delete or move an item while a file in it is open
// without delete sharing.
bool AnyOpenRefusesDelete(const std::string& posix)
{
    struct stat info;
    if (lstat(posix.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
        return false;
    if (StandIn::DeleteAccess(posix, false).Refused())
        return true;
    if (!S_ISDIR(info.st_mode))
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(posix.c_str()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && AnyOpenRefusesDelete(posix + "/" + name))
            return true;
    }
    return false;
}

// The record of an item in the bin, made new; a record that cannot be
// written whole is not left behind. False with errno.
bool WriteInfo(const std::string& path, const std::u16string& original)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = "path=" + StandIn::ToUtf8(original) + "\ndeleted=" +
                             std::to_string(StandIn::FileTimeNow()) + "\n";
    const ssize_t written = write(fd, text.data(), text.size());
    const int error = written < 0 ? errno : ENOSPC;
    close(fd);
    if (written == ssize_t(text.size()))
        return true;
    unlink(path.c_str());
    errno = error;
    return false;
}

// Whether every folder in the tree at `posix` that holds entries lets this
// thread remove them, so that a removal cannot stop part way for want of
// permission. False with errno (EACCES).
bool TreeRemovable(const std::string& posix)
{
    struct stat info;
    if (lstat(posix.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return true;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(posix.c_str()), closedir);
    if (!dir)
        return false;
    bool checked = false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The thread's own rights, as the removal will meet them.
        if (!checked && faccessat(AT_FDCWD, posix.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return false;
        checked = true;
        if (!TreeRemovable(posix + "/" + name))
            return false;
    }
    return true;
}

// Copies the tree at `from` to a new name in the bin; the name in `copy`
// (empty while none was made). False with errno.
bool CopyIntoBinFolder(const std::string& from, const std::string& stored, std::string& copy)
{
    return StandIn::FileReplacement::MakeBeside(stored, "partial", [&](const std::string& name) {
        if (StandIn::CopyTree(from, name))
            return true;
        // Made by this call and then stopped: it goes; a name taken elsewhere stays.
        const int error = errno;
        if (error != EEXIST)
            StandIn::RemoveTree(name);
        errno = error;
        return false;
    }, copy);
}

// The result of moving an item into the bin: 0 or an errno, and whether the
// item is in the bin whole under its stored name.
struct Outcome {
    int error = 0;
    bool stored = false;
};

// An item on another file system than the bin cannot be renamed into it. It
// is renamed aside on its own file system first (which fails at once, the
// item untouched, where its folder is not writable), copied into the bin
// under a name of its own, renamed there to its stored name once whole, and
// only then removed. A failure before that puts the item back; the copy goes.
Outcome RecycleByCopy(const std::string& item, const std::string& stored)
{
    if (!TreeRemovable(item))
        return {errno, false};
    std::string aside;
    const auto renameAside = [&](const std::string& name) {
        return renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
    };
    if (!StandIn::FileReplacement::MakeBeside(item, "recycling", renameAside, aside))
        return {errno, false};
    std::string copy;
    const bool copied = CopyIntoBinFolder(aside, stored, copy) &&
                        renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, stored.c_str(), RENAME_NOREPLACE) == 0;
    const int error = errno;
    if (copied && StandIn::RemoveTree(aside))
        return {0, true};
    // What is left of the item (all of it, unless the copy is in the bin
    // whole and only the removal stopped) goes back to its own name.
    const int failure = copied ? errno : error;
    if (!copied && !copy.empty())
        StandIn::RemoveTree(copy);
    renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, item.c_str(), RENAME_NOREPLACE);
    return {failure, copied};
}

Outcome MoveIntoBin(const std::string& item, const std::string& stored)
{
    if (renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, stored.c_str(), RENAME_NOREPLACE) == 0)
        return {0, true};
    if (errno != EXDEV)
        return {errno, false};
    return RecycleByCopy(item, stored);
}

// Moves an item into the recycle bin under a name no other item has, beside
// the record of where it came from. A move that fails leaves the item where
// it was and nothing of it in the bin; only when the item is in the bin whole
// and its removal stopped part way does its record stay.
int Recycle(const StandIn::ResolvedPath& item)
{
    static std::atomic<unsigned> counter{0};
    const std::string bin = RecycleBinFolder();
    mkdir(StandIn::Root().c_str(), 0700);
    mkdir(bin.c_str(), 0700);
    const std::string extension = ExtensionOf(item.posix);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char id[32];
        std::snprintf(id, sizeof id, "%08llX%04X",
                      static_cast<unsigned long long>(StandIn::FileTimeNow() & 0xFFFFFFFFu),
                      unsigned(getpid() + counter++) & 0xFFFF);
        const std::string record = bin + "/$I" + id;
        if (!WriteInfo(record, item.windows)) {
            if (errno == EEXIST)
                continue;
            return int(StandIn::ErrorForPath(errno, record));
        }
        const Outcome outcome = MoveIntoBin(item.posix, bin + "/$R" + id + extension);
        if (outcome.error == 0)
            return 0;
        if (!outcome.stored)
            unlink(record.c_str());
        if (outcome.error != EEXIST || outcome.stored)
            return int(StandIn::ErrorForPath(outcome.error, item.posix));
    }
    return ERROR_ACCESS_DENIED;
}

int Remove(const StandIn::ResolvedPath& item)
{
    if (!StandIn::RemoveTree(item.posix))
        return int(StandIn::ErrorForPath(errno, item.posix));
    return 0;
}

bool EndsWithLnk(const std::u16string& name)
{
    if (name.size() < 4)
        return false;
    std::u16string tail = name.substr(name.size() - 4);
    for (char16_t& c : tail)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 0x20);
    return tail == u".lnk";
}

}  // namespace

int SHFileOperationW(LPSHFILEOPSTRUCTW operation)
{
    if (!operation)
        return ERROR_INVALID_PARAMETER;
    operation->fAnyOperationsAborted = FALSE;
    if (operation->wFunc != FO_DELETE)
        return ERROR_CALL_NOT_IMPLEMENTED;
    if (!operation->pFrom || !*operation->pFrom)
        return ERROR_INVALID_PARAMETER;
    // Every item is checked before anything is deleted.
    std::vector<StandIn::ResolvedPath> items;
    for (LPCWSTR name = operation->pFrom; *name; name += StandIn::Length(name) + 1) {
        // The shell takes plain paths only, up to MAX_PATH.
        if (StandIn::HasLongPathPrefix(name))
            return kInvalidFiles;
        StandIn::ResolvedPath item;
        if (!StandIn::ResolvePath(name, item))
            return int(GetLastError());
        struct stat info;
        if (lstat(item.posix.c_str(), &info) != 0)
            return int(StandIn::ErrorForPath(errno, item.posix));
        if (item.isVolumeRoot)
            return ERROR_ACCESS_DENIED;
        if (AnyOpenRefusesDelete(item.posix))
            return ERROR_SHARING_VIOLATION;
        items.push_back(item);
    }
    const bool toRecycleBin = (operation->fFlags & FOF_ALLOWUNDO) != 0;
    for (const StandIn::ResolvedPath& item : items) {
        // Network volumes have no recycle bin: their items are deleted.
        const int result = toRecycleBin && !item.volume.remote ? Recycle(item) : Remove(item);
        if (result != 0)
            return result;
    }
    return 0;
}

// The leaf as it was given (the shell would hide a known extension when the
// user asks it to); a volume root shows its Windows root.
static void SetDisplayName(const StandIn::ResolvedPath& resolved, SHFILEINFOW& info)
{
    std::u16string name = resolved.leaf;
    if (name.empty())
        name = resolved.volume.windowsRoot;
    const size_t units = std::min<size_t>(name.size(), MAX_PATH - 1);
    name.copy(info.szDisplayName, units);
    info.szDisplayName[units] = 0;
}

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT, UINT flags)
{
    if (flags == 0 || (flags & ~UINT(SHGFI_ATTRIBUTES | SHGFI_DISPLAYNAME)) != 0)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    if (!info)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    // The shell takes plain paths only, up to MAX_PATH.
    if (StandIn::HasLongPathPrefix(path))
        return StandIn::Fail(ERROR_INVALID_NAME), 0;
    StandIn::ResolvedPath resolved;
    if (!StandIn::ResolvePath(path, resolved))
        return 0;
    StandIn::FileStatus status;
    if (!StandIn::StatPath(resolved.posix, status))
        return StandIn::Fail(StandIn::ErrorForPath(errno, resolved.posix)), 0;
    const DWORD attributes = StandIn::AttributesOf(status);
    DWORD shell = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK |
                  SFGAO_CANRENAME | SFGAO_CANDELETE;
    if (status.IsDirectory())
        shell |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    else
        shell |= SFGAO_STREAM;
    if (!status.IsDirectory() && EndsWithLnk(resolved.leaf))
        shell |= SFGAO_LINK;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        shell |= SFGAO_HIDDEN;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        shell |= SFGAO_READONLY;
    if (flags & SHGFI_ATTRIBUTES)
        info->dwAttributes = shell;
    if (flags & SHGFI_DISPLAYNAME)
        SetDisplayName(resolved, *info);
    return 1;
}
