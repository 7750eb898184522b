// Windows path rules over POSIX: absolute paths from relative ones, "." and
// ".." removed, the MAX_PATH limit of unprefixed paths, the long form taken
// as it stands, invalid characters, and names that ignore case.
#include <windows.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "StandInFiles.h"

namespace StandIn {

namespace {

// CreateDirectoryW keeps room for an 8.3 name below the new folder.
constexpr size_t kFolderPathLimit = MAX_PATH - 12;
// The longest path Windows has, its terminator included.
constexpr size_t kLongestPathUnits = 32767;

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool StartsWith(const std::u16string& text, const char16_t* prefix)
{
    return text.compare(0, Length(prefix), prefix) == 0;
}

bool IsBadNameUnit(char16_t c, bool wildcardsAllowed)
{
    if (c < 32)
        return true;
    switch (c) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'|':
        return true;
    case u'*':
    case u'?':
        return !wildcardsAllowed;
    default:
        return false;
    }
}

char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 0x20) : c;
}

// A relative Windows path made absolute against the current folder: "name",
// "\name" (the current volume's root) and "C:name" (drive-relative; the
// stand-in keeps one current folder, not one per drive). False (3) when the
// path needs the current folder and it has no name.
bool MakeAbsolute(const std::u16string& path, std::u16string& absolute)
{
    const bool driveRooted = path.size() >= 3 && path[1] == u':' && IsSeparator(path[2]);
    if ((path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) || driveRooted) {
        absolute = path;
        return true;
    }
    std::u16string current;
    if (!CurrentFolder(current))
        return false;
    if (path.size() >= 2 && path[1] == u':') {
        const bool sameDrive = current.size() >= 2 && current[1] == u':' &&
                               (current[0] | 0x20) == (path[0] | 0x20);
        absolute = (sameDrive ? current : path.substr(0, 2)) + u"\\" + path.substr(2);
    } else if (!path.empty() && IsSeparator(path[0])) {
        VolumeRoot root;
        std::u16string rest;
        SplitVolumeRoot(current, root, rest);
        absolute = root.windowsRoot + path;
    } else {
        absolute = current + u"\\" + path;
    }
    return true;
}

// How Windows reads a path by its prefix: a plain path is made absolute,
// normalised and limited to MAX_PATH; "\\.\" is normalised but neither made
// absolute nor limited; "\\?\" (and "\\?\UNC\") is passed on as it stands.
enum class PathForm { kPlain, kDevice, kLiteral };

// A name the long form cannot pass on ('/' in it is refused before, see
// ResolvePath: the file system meets names as they stand, so '/' is a
// character of the name, which NTFS refuses with ERROR_INVALID_NAME).
// "." and ".." are not taken off either: they reach
// the file system as names, and NTFS keeps both for itself (no entry may be
// called so), so they fail as the same invalid name rather than as a missing
// entry, which would tell the caller a wrong story. An empty name (two
// separators in a row) is no name either.
bool IsBadLiteralName(const std::u16string& name)
{
    return name.empty() || name == u"." || name == u"..";
}

// Splits the part after the root into names, applying the Windows
// normalisation unless the path came in the long form; false (123) when a
// name of the long form is one Windows refuses.
bool SplitNames(const std::u16string& rest, PathForm form, std::vector<std::u16string>& names)
{
    const bool literal = form == PathForm::kLiteral;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end]))
            ++end;
        std::u16string name = rest.substr(start, end - start);
        const bool last = end >= rest.size();
        start = end + 1;
        if (literal) {
            // The root's own separator and one closing a folder's path are no names.
            if (name.empty() && (end == 0 || last))
                continue;
            if (IsBadLiteralName(name))
                return Fail(ERROR_INVALID_NAME), false;
            names.push_back(name);
            continue;
        }
        if (name.empty() || name == u".")
            continue;
        if (name == u"..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        while (!name.empty() && (name.back() == u'.' || name.back() == u' '))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    return true;
}

// The entry of `folder` whose name equals `name` ignoring case; the first in
// byte order when several do.
bool FindNameIgnoringCase(const std::string& folder, const std::string& name, std::string& found)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "/" : folder.c_str()),
                                            closedir);
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string candidate = entry->d_name;
        if (SameNameIgnoringCase(candidate, name) && (!any || candidate < found)) {
            found = candidate;
            any = true;
        }
    }
    return any;
}

// Walks the names below the volume's folder, taking each existing name in
// the case it has on disk; names from the first missing one on stay as given.
std::string MatchNamesOnDisk(const std::string& base, const std::vector<std::string>& names)
{
    std::string current = base;
    size_t i = 0;
    for (; i < names.size(); ++i) {
        const std::string exact = current + "/" + names[i];
        struct stat info;
        if (lstat(exact.c_str(), &info) == 0) {
            current = exact;
            continue;
        }
        std::string found;
        if (errno != ENOENT || !FindNameIgnoringCase(current, names[i], found))
            break;
        current += "/" + found;
    }
    for (; i < names.size(); ++i)
        current += "/" + names[i];
    return current;
}

void EnsureDriveCExists()
{
    const std::string root = Root();
    mkdir(root.c_str(), 0700);
    mkdir(DriveCFolder().c_str(), 0755);
}

}  // namespace

std::string FolderOf(const std::string& posix)
{
    const size_t slash = posix.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : posix.substr(0, slash);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool CurrentFolder(std::u16string& folder)
{
    // getcwd sizes its own buffer, so a folder deeper than PATH_MAX is named
    // whole; a folder removed while current has no name (ENOENT), nor has one
    // longer than any Windows path, and no other folder may stand in for it.
    const std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
    if (!path || path.get()[0] != '/')
        return Fail(ERROR_PATH_NOT_FOUND), false;
    std::u16string windows = ToWindowsPath(path.get());
    if (windows.size() >= kLongestPathUnits)
        return Fail(ERROR_PATH_NOT_FOUND), false;
    folder = std::move(windows);
    return true;
}

bool HasLongPathPrefix(const WCHAR* path)
{
    return path && path[0] == u'\\' && path[1] == u'\\' && path[2] == u'?' && path[3] == u'\\';
}

std::u16string LongPathForm(const std::u16string& windowsPath)
{
    if (StartsWith(windowsPath, u"\\\\"))
        return u"\\\\?\\UNC\\" + windowsPath.substr(2);
    return u"\\\\?\\" + windowsPath;
}

bool ResolvePath(const WCHAR* path, ResolvedPath& resolved, PathUse use)
{
    resolved = ResolvedPath();
    if (!path || !*path)
        return Fail(ERROR_PATH_NOT_FOUND), false;
    std::u16string text(path);
    PathForm form = PathForm::kPlain;
    if (StartsWith(text, u"\\\\?\\UNC\\")) {
        text = u"\\\\" + text.substr(8);
        form = PathForm::kLiteral;
    } else if (StartsWith(text, u"\\\\?\\")) {
        text.erase(0, 4);
        form = PathForm::kLiteral;
    } else if (StartsWith(text, u"\\\\.\\")) {
        text.erase(0, 4);
        form = PathForm::kDevice;
    }
    if (form == PathForm::kLiteral && text.find(u'/') != std::u16string::npos)
        return Fail(ERROR_INVALID_NAME), false;
    for (char16_t& c : text)
        if (c == u'/')
            c = u'\\';
    if (form == PathForm::kPlain) {
        std::u16string absolute;
        if (!MakeAbsolute(text, absolute))
            return false;
        text = absolute;
    } else if (text.size() < 2 || (text[1] != u':' && !StartsWith(text, u"\\\\")))
        return Fail(ERROR_INVALID_NAME), false;

    std::u16string rest;
    if (const DWORD error = SplitVolumeRoot(text, resolved.volume, rest))
        return Fail(error), false;
    std::vector<std::u16string> names;
    if (!SplitNames(rest, form, names))
        return false;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool wildcards = use == PathUse::kPattern && i + 1 == names.size();
        for (char16_t c : names[i])
            if (IsBadNameUnit(c, wildcards))
                return Fail(ERROR_INVALID_NAME), false;
    }

    resolved.windows = resolved.volume.windowsRoot;
    for (const std::u16string& name : names)
        resolved.windows += u"\\" + name;
    if (names.empty())
        resolved.windows += u"\\";
    if (form == PathForm::kPlain) {
        const size_t limit = use == PathUse::kFolderToMake ? kFolderPathLimit : MAX_PATH;
        if (resolved.windows.size() >= limit)
            return Fail(use == PathUse::kFolderToMake ? ERROR_FILENAME_EXCED_RANGE
                                                      : ERROR_PATH_NOT_FOUND),
                   false;
    }
    resolved.isVolumeRoot = names.empty();
    resolved.leaf = names.empty() ? std::u16string() : names.back();
    resolved.trailingSeparator = !names.empty() && !rest.empty() && IsSeparator(rest.back());

    const std::string base = resolved.volume.folder == "/" ? std::string() : resolved.volume.folder;
    std::vector<std::string> posixNames;
    std::string exact = base;
    for (const std::u16string& name : names) {
        posixNames.push_back(ToUtf8(name));
        exact += "/" + posixNames.back();
    }
    struct stat info;
    if (lstat(exact.empty() ? "/" : exact.c_str(), &info) == 0) {
        resolved.posix = exact.empty() ? "/" : exact;
        return true;
    }
    if (resolved.volume.folder == DriveCFolder())
        EnsureDriveCExists();
    std::string pattern;
    if (use == PathUse::kPattern && !posixNames.empty() &&
        posixNames.back().find_first_of("*?") != std::string::npos) {
        pattern = posixNames.back();
        posixNames.pop_back();
    }
    resolved.posix = MatchNamesOnDisk(base, posixNames);
    if (!pattern.empty())
        resolved.posix += "/" + pattern;
    if (resolved.posix.empty())
        resolved.posix = "/";
    return true;
}

}  // namespace StandIn
