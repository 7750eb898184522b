/*
 * Cleans a Windows path before the long-path prefix is put on it. Below the root, a ".." takes off
 * the name before it, each name loses its trailing dots and blanks, and a name left empty is
 * dropped. Runs of separators become one backslash. Paths with no drive or UNC root come back
 * unchanged.
 */
#include "PWin32LongPath.h"

#include <vector>

namespace PWin32LongPath {

namespace {

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The length of the root the cleaning keeps: "C:\" (3), or "\\server\share"
// up to its end; 0 for a text it leaves alone.
size_t RootLength(const std::u16string& path)
{
    // "C:\" or "C:/" gives 3; the letter must be ASCII.
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == u':' && IsSeparator(path[2]))
        return 3;
    if (path.size() < 3 || !IsSeparator(path[0]) || !IsSeparator(path[1]) ||
        path[2] == u'?' || path[2] == u'.' || IsSeparator(path[2]))
        return 0;
    size_t server = 2;
    while (server < path.size() && !IsSeparator(path[server]))
        ++server;
    size_t share = server + 1;
    while (share < path.size() && !IsSeparator(path[share]))
        ++share;
    // The share must be at least one unit long: "\\server" or "\\server\" gives 0, while
    // "\\srv\docs\x" gives 10, up to the separator after "docs".
    return server + 1 < share && share <= path.size() ? share : 0;
}

}  // namespace

std::u16string Cleaned(const std::u16string& native)
{
    const size_t root = RootLength(native);
    if (root == 0)
        return native;
    std::vector<std::u16string> names;
    size_t start = root;
    while (start < native.size()) {
        size_t end = start;
        while (end < native.size() && !IsSeparator(native[end]))
            ++end;
        std::u16string name = native.substr(start, end - start);
        start = end + 1;
        // The ".." check comes before trimming; at the root it is dropped, so "C:\..\a" gives
        // "C:\a".
        if (name == u"..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        // For example, "b. " becomes "b", while "." or ".. " become empty and are dropped.
        while (!name.empty() && (name.back() == u'.' || name.back() == u' '))
            name.pop_back();
        if (!name.empty())
            names.push_back(name);
    }
    std::u16string cleaned = native.substr(0, root);
    for (char16_t& c : cleaned)
        if (c == u'/')
            c = u'\\';
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0 || cleaned.back() != u'\\')
            cleaned += u'\\';
        cleaned += names[i];
    }
    // A trailing separator on the input is kept: "C:\a\b\..\" gives "C:\a\".
    if (native.size() > root && IsSeparator(native.back()) && cleaned.back() != u'\\')
        cleaned += u'\\';
    return cleaned;
}

}  // namespace PWin32LongPath
