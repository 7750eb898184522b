// Searching a list of folders for a file.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "StandIn.h"
#include "StandInFiles.h"

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// "C:\..." or "\\server\...": a path that needs no folder.
bool IsRooted(const std::u16string& name)
{
    // Matches a leading pair of separators (UNC), or a drive letter followed by a separator.
    // "C:file" has no separator after the colon and is not rooted.
    if (name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]))
        return true;
    return name.size() >= 3 && name[1] == u':' && IsSeparator(name[2]);
}

// Windows adds the extension only to a name whose last component has no dot.
bool HasExtension(const std::u16string& name)
{
    // Scans back from the end and stops at the first separator, so a dot in a folder name does not
    // count: "dir.v2\app" has no extension, "app.exe" has one.
    for (size_t i = name.size(); i-- > 0;) {
        if (name[i] == u'.')
            return true;
        if (IsSeparator(name[i]))
            return false;
    }
    return false;
}

std::vector<std::u16string> Folders(const std::u16string& list)
{
    std::vector<std::u16string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        // min turns npos into the list's end. Empty entries, as between ";;", are dropped.
        const size_t end = std::min(list.find(u';', start), list.size());
        if (end > start)
            folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::u16string Join(const std::u16string& folder, const std::u16string& name)
{
    // A folder that already ends in a separator gets no second one.
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + u"\\" + name;
}

// The full path Windows gives: "." and ".." components resolved, one '\'
// between components, the root ("C:" or "\\server\share") kept.
std::u16string FullPath(const std::u16string& path)
{
    // Expects at least two units, which IsRooted guarantees for its callers. For C:\a\..\b the
    // root is "C:" and the result is C:\b. For \\srv\share\x the root runs up to the separator
    // after the share name. A ".." with nothing left to remove is dropped.
    size_t rootEnd = 2;
    if (IsSeparator(path[0])) {
        int separators = 0;
        for (rootEnd = 2; rootEnd < path.size(); ++rootEnd)
            if (IsSeparator(path[rootEnd]) && ++separators == 2)
                break;
    }
    std::vector<std::u16string> parts;
    size_t start = rootEnd;
    while (start < path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        const std::u16string part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::u16string full = path.substr(0, rootEnd);
    for (const std::u16string& part : parts)
        full += u"\\" + part;
    return full;
}

bool IsFile(const std::u16string& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD Deliver(const std::u16string& path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart)
{
    // The buffer must be longer than the path to hold the terminator. For a 10-unit path,
    // bufferLength 10 returns 11 (needed, with the terminator), while 11 copies the path and
    // returns 10.
    if (!buffer || bufferLength <= path.size())
        return DWORD(path.size() + 1);
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    if (filePart) {
        // filePart points just after the last separator, at the file name inside the caller's
        // buffer.
        size_t leaf = path.size();
        while (leaf > 0 && !IsSeparator(path[leaf - 1]))
            --leaf;
        *filePart = buffer + leaf;
    }
    return DWORD(path.size());
}

}  // namespace

DWORD SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD bufferLength,
                  LPWSTR buffer, LPWSTR* filePart)
{
    if (!fileName || !*fileName)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    std::u16string name(fileName, StandIn::Length(fileName));
    // The extension is added only when the last component of the name has no dot.
    if (extension && *extension && !HasExtension(name))
        name.append(extension, StandIn::Length(extension));
    if (IsRooted(name)) {
        const std::u16string full = FullPath(name);
        if (IsFile(full))
            return Deliver(full, bufferLength, buffer, filePart);
        return StandIn::Fail(ERROR_FILE_NOT_FOUND), 0;
    }
    // With no folder list the call fails, instead of searching default folders.
    if (!path)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    // Folders are tried in list order and the first regular file wins; a directory with the name
    // does not match.
    for (std::u16string folder : Folders(std::u16string(path, StandIn::Length(path)))) {
        if (!IsRooted(folder)) {
            // Relative to a current folder without a name it names no folder.
            std::u16string current;
            if (!StandIn::CurrentFolder(current))
                continue;
            folder = Join(current, folder);
        }
        const std::u16string candidate = FullPath(Join(folder, name));
        if (IsFile(candidate))
            return Deliver(candidate, bufferLength, buffer, filePart);
    }
    return StandIn::Fail(ERROR_FILE_NOT_FOUND), 0;
}
