// Settings, path mapping between the stand-in's drives and POSIX, and UTF-16.
#include "StandIn.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace StandIn {

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// True when `path` is `folder` or lies below it.
bool IsUnder(const std::string& path, const std::string& folder)
{
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

}  // namespace

std::string Setting(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string Root()
{
    std::string root = Setting("STANDIN_ROOT", std::string());
    if (root.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : "/tmp";
        }
        root = std::string(home) + "/.standin";
    }
    return WithoutTrailingSlashes(root);
}

std::string DriveCFolder()
{
    return Root() + "/drive_c";
}

bool ToPosixPath(const std::u16string& windowsPath, std::string& posixPath)
{
    std::u16string path = windowsPath;
    if (path.compare(0, 4, u"\\\\?\\") == 0)
        path.erase(0, 4);
    if (path.size() >= 2 && path[1] == u':') {
        const char16_t drive = path[0] | 0x20;
        std::string base;
        if (drive == u'c')
            base = DriveCFolder();
        else if (drive == u'z')
            base.clear();
        else
            return false;
        std::string rest = ToUtf8(path.substr(2));
        for (char& c : rest)
            if (c == '\\')
                c = '/';
        if (rest.empty() || rest[0] != '/')
            rest.insert(rest.begin(), '/');
        posixPath = WithoutTrailingSlashes(base + rest);
        return true;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return false;  // UNC paths need a mapped share
    std::string rest = ToUtf8(path);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    posixPath = rest;
    return true;
}

std::u16string ToWindowsPath(const std::string& posixPath)
{
    const std::string driveC = DriveCFolder();
    std::string rest;
    std::u16string drive;
    if (IsUnder(posixPath, driveC)) {
        drive = u"C:";
        rest = posixPath.substr(driveC.size());
    } else {
        drive = u"Z:";
        rest = posixPath;
    }
    if (rest.empty() || rest[0] != '/')
        rest.insert(rest.begin(), '/');
    std::u16string result = drive + ToUtf16(rest);
    for (char16_t& c : result)
        if (c == u'/')
            c = u'\\';
    return result;
}

size_t Length(const WCHAR* text)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    return length;
}

std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = text[i];
        uint32_t c = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
        }
        if (length > 1) {
            bool valid = i + length <= text.size();
            uint32_t value = lead & (0x7F >> length);
            for (size_t k = 1; valid && k < length; ++k) {
                const unsigned char next = text[i + k];
                valid = (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3F);
            }
            if (valid)
                c = value;
            else
                length = 1;
        }
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c > 0x10FFFF ? 0xFFFD : c);
        }
        i += length;
    }
    return out;
}

}  // namespace StandIn
