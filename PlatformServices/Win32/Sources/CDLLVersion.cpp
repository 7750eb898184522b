#include "CDLLVersion.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GString.h"
#include "GUnicodeEncoding.h"

namespace {

// The longest name a candidate is built from, and the version text's buffer.
const size_t cMaxNameUnits = 32766;
const size_t cVersionTextUnits = 256;

std::u16string Wide(const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    const auto* start = reinterpret_cast<const char16_t*>(units.GetPtr());
    return std::u16string(start, size_t(units.GetLength() / 2));
}

// A shell folder's path, or empty.
std::u16string Folder(int csidl)
{
    WCHAR path[MAX_PATH] = {};
    return SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK ? std::u16string(path)
                                                                                       : std::u16string();
}

std::u16string CurrentFolder()
{
    std::vector<WCHAR> path(cMaxNameUnits + 1);
    const DWORD length = GetCurrentDirectoryW(DWORD(path.size()), path.data());
    return length > 0 && length < path.size() ? std::u16string(path.data(), length) : std::u16string();
}

// Reads a decimal number as %d does: white space skipped, an optional sign.
bool ReadNumber(const std::u16string& text, size_t& pos, int32_t& value)
{
    while (pos < text.size() && (text[pos] == u' ' || (text[pos] >= u'\t' && text[pos] <= u'\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negative = text[pos++] == u'-';
    const size_t digits = pos;
    uint32_t number = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
        number = number * 10 + uint32_t(text[pos++] - u'0');
    if (pos == digits)
        return false;
    value = int32_t(negative ? 0u - number : number);
    return true;
}

// The first three numbers of the text, separated by `separator`.
bool ReadThree(const std::u16string& text, char16_t separator, int32_t numbers[3])
{
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != separator))
            return false;
        if (!ReadNumber(text, pos, numbers[i]))
            return false;
    }
    return true;
}

// The version text the resource holds for its translation, or for the user's
// language in Unicode; cut to 250 units when longer than 255.
std::u16string VersionText(const std::vector<uint8_t>& block)
{
    LPVOID value = nullptr;
    UINT length = 0;
    char key[64];
    if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) && length == 4) {
        const auto* words = static_cast<const WORD*>(value);
        std::snprintf(key, sizeof key, "\\StringFileInfo\\%02X%02X%02X%02X\\FileVersion", words[0] >> 8,
                      words[0] & 0xFF, words[1] >> 8, words[1] & 0xFF);
    } else {
        std::snprintf(key, sizeof key, "\\StringFileInfo\\%04X04B0\\FileVersion", GetUserDefaultLangID());
    }
    const std::u16string path(key, key + std::char_traits<char>::length(key));
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0)
        return std::u16string();
    const auto* units = static_cast<const char16_t*>(value);
    std::u16string text(units, length);
    text = text.substr(0, text.find(u'\0'));
    if (text.size() >= cVersionTextUnits)
        text.resize(250);
    return text;
}

// The three numbers of one candidate file; false when it has no version.
bool ReadVersion(const std::u16string& path, int32_t numbers[3])
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0)
        return false;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfoW(path.c_str(), handle, size, block.data()))
        return false;
    const std::u16string text = VersionText(block);
    if (!text.empty() && (ReadThree(text, u'.', numbers) || ReadThree(text, u',', numbers)))
        return true;
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length < 16)
        return false;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    numbers[0] = int32_t(HIWORD(fixed->dwFileVersionMS));
    numbers[1] = int32_t(LOWORD(fixed->dwFileVersionMS));
    numbers[2] = int32_t(HIWORD(fixed->dwFileVersionLS));
    return true;
}

}  // namespace

bool CDLLVersion::GetFileVersion(const GString& fileName, int32_t& major, int32_t& minor, int32_t& build)
{
    // A name longer than any file's is no file's: cut, it could name another.
    const std::u16string name = Wide(fileName);
    if (name.size() > cMaxNameUnits)
        return false;
    // A folder without a name (one that was removed) is left out, so that
    // "\\<name>" never looks at the drive's root.
    const std::u16string folders[] = {Folder(CSIDL_WINDOWS), Folder(CSIDL_SYSTEM), CurrentFolder()};
    std::vector<std::u16string> candidates;
    for (const std::u16string& folder : folders)
        if (!folder.empty())
            candidates.push_back(folder + u"\\" + name);
    candidates.push_back(name);
    for (const std::u16string& candidate : candidates) {
        int32_t numbers[3] = {0, 0, 0};
        if (ReadVersion(candidate, numbers)) {
            major = numbers[0];
            minor = numbers[1];
            build = numbers[2];
            return true;
        }
    }
    return false;
}
