// Folder searches. The names of a folder are read once when the search
// starts and looked at one by one as it goes on; an entry deleted meanwhile
// is skipped. Names match patterns ignoring case, with '*' and '?' as
// wildcards and "*.*" matching every name.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "StandInFiles.h"

namespace {

using StandIn::Fail;

char16_t Fold(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
}

bool MatchFrom(const std::u16string& pattern, size_t p, const std::u16string& name, size_t n)
{
    while (p < pattern.size()) {
        if (pattern[p] == u'*') {
            for (size_t rest = n; rest <= name.size(); ++rest)
                if (MatchFrom(pattern, p + 1, name, rest))
                    return true;
            return false;
        }
        if (n >= name.size() || (pattern[p] != u'?' && Fold(pattern[p]) != Fold(name[n])))
            return false;
        ++p;
        ++n;
    }
    return n == name.size();
}

bool Matches(const std::u16string& pattern, const std::u16string& name)
{
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    if (MatchFrom(pattern, 0, name, 0))
        return true;
    // "name.*" also finds "name" without an extension.
    return pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, u".*") == 0 &&
           name.find(u'.') == std::u16string::npos &&
           MatchFrom(pattern.substr(0, pattern.size() - 2), 0, name, 0);
}

std::string FoldedKey(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 0x20);
    return key;
}

void Fill(WIN32_FIND_DATAW& data, const std::u16string& name, const StandIn::FileStatus& status,
          const StandIn::KeptMetadata& kept)
{
    std::memset(&data, 0, sizeof data);
    const uint64_t size = status.IsDirectory() ? 0 : status.size;
    data.dwFileAttributes = StandIn::AttributesOf(status, kept);
    data.ftCreationTime = StandIn::ToFileTimeStruct(StandIn::CreationTimeOf(status, kept));
    data.ftLastAccessTime = StandIn::ToFileTimeStruct(
        StandIn::FileTimeFromUnix(status.accessSeconds, status.accessNanoseconds));
    data.ftLastWriteTime = StandIn::ToFileTimeStruct(
        StandIn::FileTimeFromUnix(status.writeSeconds, status.writeNanoseconds));
    data.nFileSizeHigh = DWORD(size >> 32);
    data.nFileSizeLow = DWORD(size);
    const size_t units = std::min<size_t>(name.size(), MAX_PATH - 1);
    std::memcpy(data.cFileName, name.data(), units * sizeof(WCHAR));
}

class FindObject : public StandIn::HandleObject {
public:
    FindObject(std::string folder, std::u16string pattern, std::vector<std::string> names)
        : folder_(std::move(folder)),
          pattern_(std::move(pattern)),
          names_(std::move(names)),
          folderFd_(open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FindObject() override
    {
        if (folderFd_ >= 0)
            close(folderFd_);
    }

    // The next entry that matches and still exists.
    bool Next(WIN32_FIND_DATAW& data)
    {
        while (next_ < names_.size()) {
            const std::string& name = names_[next_++];
            const std::u16string wide = StandIn::ToUtf16(name);
            if (!Matches(pattern_, wide))
                continue;
            StandIn::FileStatus status;
            bool linked = false;
            if (!Status(name, status, linked))
                continue;
            // One entry alone costs one look-up, not a listing of the store.
            Fill(data, wide, status,
                 names_.size() > 1 ? index_.Read(status) : StandIn::ReadKeptMetadata(status));
            if (linked)
                data.dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            return true;
        }
        return false;
    }

private:
    // What the entry leads to, and whether it is a symbolic link itself. An
    // entry is looked up within the open folder, one call for all but links.
    bool Status(const std::string& name, StandIn::FileStatus& status, bool& linked) const
    {
        if (name == "." || name == "..")
            return StandIn::StatPath(name == "." ? folder_ : StandIn::FolderOf(folder_), status);
        if (folderFd_ < 0) {
            const std::string path = (folder_ == "/" ? "" : folder_) + "/" + name;
            linked = StandIn::IsSymbolicLink(path);
            return StandIn::StatPath(path, status);
        }
        if (!StandIn::StatAt(folderFd_, name, false, status))
            return false;
        linked = S_ISLNK(status.mode);
        return !linked || StandIn::StatAt(folderFd_, name, true, status);
    }

    std::string folder_;
    std::u16string pattern_;
    std::vector<std::string> names_;
    int folderFd_;
    StandIn::KeptMetadataIndex index_;
    size_t next_ = 0;
};

bool HasWildcards(const std::u16string& name)
{
    return name.find_first_of(u"*?") != std::u16string::npos;
}

// The names of a folder in the order of their upper-case forms, after "."
// and ".." unless the folder is a volume's root.
bool ListFolder(const std::string& folder, bool withDots, std::vector<std::string>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir)
        return false;
    // Each name beside its upper-case form, so that sorting folds each once.
    std::vector<std::pair<std::string, std::string>> found;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            found.emplace_back(FoldedKey(name), name);
    }
    std::sort(found.begin(), found.end());
    names.clear();
    if (withDots) {
        names.push_back(".");
        names.push_back("..");
    }
    for (auto& entry : found)
        names.push_back(std::move(entry.second));
    return true;
}

HANDLE Refuse(DWORD code)
{
    Fail(code);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    if (!findData)
        return Refuse(ERROR_INVALID_PARAMETER);
    StandIn::ResolvedPath path;
    if (!StandIn::ResolvePath(fileName, path, StandIn::PathUse::kPattern))
        return INVALID_HANDLE_VALUE;
    if (path.isVolumeRoot || path.trailingSeparator)
        return Refuse(ERROR_FILE_NOT_FOUND);
    std::unique_ptr<FindObject> search;
    if (HasWildcards(path.leaf)) {
        const std::string folder = StandIn::FolderOf(path.posix);
        StandIn::FileStatus status;
        if (!StandIn::StatPath(folder, status) || !status.IsDirectory())
            return Refuse(ERROR_PATH_NOT_FOUND);
        const bool isRoot = folder == path.volume.folder;
        std::vector<std::string> names;
        if (!ListFolder(folder, !isRoot, names))
            return Refuse(StandIn::ErrorForPath(errno, folder));
        search.reset(new FindObject(folder, path.leaf, std::move(names)));
    } else {
        // One entry: the file or folder itself, under the name it has on disk.
        StandIn::FileStatus status;
        if (!StandIn::StatPath(path.posix, status))
            return Refuse(StandIn::ErrorForPath(errno, path.posix));
        const std::string name = path.posix.substr(path.posix.find_last_of('/') + 1);
        search.reset(new FindObject(StandIn::FolderOf(path.posix), u"*", {name}));
    }
    if (!search->Next(*findData))
        return Refuse(ERROR_FILE_NOT_FOUND);
    return StandIn::RegisterHandle(search.release());
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData)
{
    auto* search = StandIn::LookupHandleAs<FindObject>(findFile);
    if (!search)
        return Fail(ERROR_INVALID_HANDLE), FALSE;
    if (!findData)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (!search->Next(*findData))
        return Fail(ERROR_NO_MORE_FILES), FALSE;
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    if (!StandIn::LookupHandleAs<FindObject>(findFile))
        return Fail(ERROR_INVALID_HANDLE), FALSE;
    return CloseHandle(findFile);
}
