// Shell deletion (into the recycle bin or for good) and shell attributes.
//
// The recycle bin is the folder <root>/recycle_bin. Each item moves there as
// "$R<id><extension>", beside "$I<id>" that records where it came from and
// when it was deleted ("path=<Windows path>", "deleted=<FILETIME>").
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

#include "StandInFiles.h"

namespace {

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
    if (StandIn::DeleteAccess(posix).Refused())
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

bool WriteInfo(const std::string& path, const std::u16string& original)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = "path=" + StandIn::ToUtf8(original) + "\ndeleted=" +
                             std::to_string(StandIn::FileTimeNow()) + "\n";
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return written;
}

// Moves an item into the recycle bin under a name no other item has.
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
        const std::string stored = bin + "/$R" + id + extension;
        if (!WriteInfo(bin + "/$I" + id, item.windows))
            continue;
        if (renameat2(AT_FDCWD, item.posix.c_str(), AT_FDCWD, stored.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno == EXDEV && StandIn::CopyTree(item.posix, stored) && StandIn::RemoveTree(item.posix))
            return 0;
        const int error = errno;
        unlink((bin + "/$I" + id).c_str());
        if (error != EEXIST)
            return int(StandIn::ErrorForPath(error, item.posix));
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
