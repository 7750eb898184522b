// Settings, path mapping between the stand-in's drives and POSIX, and UTF-16.
#include "StandIn.h"

#include "AccountDatabase.h"

#include "winerror.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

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

// Fills `account` from what `lookup` (getpwuid_r or getpwnam_r bound to its
// key) finds, growing the text buffer as long as the entry does not fit.
template <class Lookup>
bool ReadAccount(Lookup lookup, Account& account)
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> text(suggested > 0 ? size_t(suggested) : 1024);
    for (;;) {
        passwd entry;
        passwd* found = nullptr;
        const int result = lookup(&entry, text.data(), text.size(), &found);
        if (result == ERANGE) {
            text.resize(2 * text.size());
            continue;
        }
        if (result != 0 || !found)
            return false;
        account.name = entry.pw_name ? entry.pw_name : "";
        account.home = entry.pw_dir ? entry.pw_dir : "";
        account.uid = entry.pw_uid;
        return true;
    }
}

}  // namespace

bool AccountById(uid_t uid, Account& account)
{
    return ReadAccount([uid](passwd* entry, char* text, size_t size, passwd** found) {
        return getpwuid_r(uid, entry, text, size, found);
    }, account);
}

bool AccountByName(const std::string& name, Account& account)
{
    return ReadAccount([&name](passwd* entry, char* text, size_t size, passwd** found) {
        return getpwnam_r(name.c_str(), entry, text, size, found);
    }, account);
}

std::string Setting(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string LogonName()
{
    std::string user = Setting("USER", std::string());
    if (user.empty()) {
        Account account;
        user = AccountById(geteuid(), account) && !account.name.empty() ? account.name : "user";
    }
    return Setting("STANDIN_LOGON", user);
}

std::string Root()
{
    std::string root = Setting("STANDIN_ROOT", std::string());
    if (root.empty()) {
        const char* home = std::getenv("HOME");
        Account account;
        if (home && *home)
            root = home;
        else
            root = AccountById(getuid(), account) && !account.home.empty() ? account.home : "/tmp";
        root += "/.standin";
    }
    return WithoutTrailingSlashes(root);
}

std::string DriveCFolder()
{
    return Root() + "/drive_c";
}

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
}

bool EqualIgnoringAsciiCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One entry of STANDIN_NETDRIVES: "[X:=]\\server\share=>/posix/folder".
bool ParseNetworkShare(const std::string& entry, NetworkShare& share)
{
    std::string text = Trimmed(entry);
    const size_t arrow = text.find("=>");
    if (arrow == std::string::npos)
        return false;
    std::string unc = Trimmed(text.substr(0, arrow));
    share.folder = WithoutTrailingSlashes(Trimmed(text.substr(arrow + 2)));
    share.drive = 0;
    if (unc.size() >= 3 && unc[1] == ':' && unc[2] == '=') {
        const char letter = char(unc[0] & ~0x20);
        if (letter < 'A' || letter > 'Z')
            return false;
        share.drive = char16_t(letter);
        unc = Trimmed(unc.substr(3));
    }
    for (char& c : unc)
        if (c == '/')
            c = '\\';
    if (unc.compare(0, 2, "\\\\") != 0 || share.folder.empty() || share.folder[0] != '/')
        return false;
    const size_t slash = unc.find('\\', 2);
    if (slash == std::string::npos || slash == 2)
        return false;
    share.server = ToUtf16(unc.substr(2, slash - 2));
    std::string name = unc.substr(slash + 1);
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    if (name.empty() || name.find('\\') != std::string::npos)
        return false;
    share.share = ToUtf16(name);
    return true;
}

// Whether a UNC server name is this computer: its NetBIOS name or STANDIN_HOST.
bool IsThisHost(const std::u16string& server)
{
    return EqualIgnoringAsciiCase(server, ComputerName()) ||
           EqualIgnoringAsciiCase(server, ToUtf16(Setting("STANDIN_HOST", std::string())));
}

std::string LocalHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !*name)
        return "localhost";
    return name;
}

// The local fixed drives: C: and Z:.
bool LocalDriveFolder(char16_t letter, std::string& folder)
{
    if (FoldAscii(letter) == u'C') {
        folder = DriveCFolder();
        return true;
    }
    if (FoldAscii(letter) == u'Z') {
        folder = "/";
        return true;
    }
    return false;
}

DWORD SplitUncRoot(const std::u16string& path, VolumeRoot& root, std::u16string& rest)
{
    const size_t serverEnd = path.find(u'\\', 2);
    if (serverEnd == std::u16string::npos || serverEnd == 2)
        return ERROR_BAD_NETPATH;
    const size_t shareEnd = std::min(path.find(u'\\', serverEnd + 1), path.size());
    const std::u16string server = path.substr(2, serverEnd - 2);
    const std::u16string share = path.substr(serverEnd + 1, shareEnd - serverEnd - 1);
    if (share.empty())
        return ERROR_BAD_NETPATH;
    rest = path.substr(shareEnd);
    root.windowsRoot = path.substr(0, shareEnd);
    root.remote = true;
    if (share.size() == 2 && share[1] == u'$' && IsThisHost(server) &&
        LocalDriveFolder(share[0], root.folder))
        return ERROR_SUCCESS;
    for (const NetworkShare& candidate : NetworkShares()) {
        if (EqualIgnoringAsciiCase(candidate.server, server) &&
            EqualIgnoringAsciiCase(candidate.share, share)) {
            root.folder = candidate.folder;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_BAD_NETPATH;
}

}  // namespace

std::vector<NetworkShare> NetworkShares()
{
    std::vector<NetworkShare> shares;
    const std::string setting = Setting("STANDIN_NETDRIVES", std::string());
    size_t start = 0;
    while (start <= setting.size()) {
        const size_t end = std::min(setting.find(';', start), setting.size());
        NetworkShare share;
        if (ParseNetworkShare(setting.substr(start, end - start), share))
            shares.push_back(share);
        start = end + 1;
    }
    return shares;
}

std::u16string ComputerName()
{
    std::string name = Setting("STANDIN_HOST", std::string());
    if (name.empty())
        name = LocalHostName();
    name = name.substr(0, name.find('.'));
    if (name.size() > 15)
        name.resize(15);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 0x20);
    return ToUtf16(name);
}

DWORD SplitVolumeRoot(const std::u16string& windowsPath, VolumeRoot& root, std::u16string& rest)
{
    std::u16string path = windowsPath;
    bool literal = true;
    if (path.compare(0, 8, u"\\\\?\\UNC\\") == 0)
        path.replace(0, 8, u"\\\\");
    else if (path.compare(0, 4, u"\\\\?\\") == 0)
        path.erase(0, 4);
    else
        literal = false;
    // The long form is passed on as it stands: '/' is no separator there but
    // a character no name may hold.
    if (literal && path.find(u'/') != std::u16string::npos)
        return ERROR_INVALID_NAME;
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\')
        return SplitUncRoot(path, root, rest);
    if (path.size() < 2 || path[1] != u':')
        return ERROR_PATH_NOT_FOUND;
    const char16_t letter = FoldAscii(path[0]);
    rest = path.substr(2);
    root.windowsRoot = std::u16string(1, letter) + u":";
    root.remote = false;
    if (LocalDriveFolder(letter, root.folder))
        return ERROR_SUCCESS;
    for (const NetworkShare& share : NetworkShares()) {
        if (share.drive == letter) {
            root.folder = share.folder;
            root.remote = true;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_PATH_NOT_FOUND;
}

bool ToPosixPath(const std::u16string& windowsPath, std::string& posixPath)
{
    VolumeRoot root;
    std::u16string rest;
    const bool relative = !windowsPath.empty() && !IsSeparator(windowsPath[0]) &&
                          (windowsPath.size() < 2 || windowsPath[1] != u':');
    if (relative) {
        std::string text = ToUtf8(windowsPath);
        for (char& c : text)
            if (c == '\\')
                c = '/';
        posixPath = text;
        return true;
    }
    if (SplitVolumeRoot(windowsPath, root, rest) != ERROR_SUCCESS)
        return false;
    std::string tail = ToUtf8(rest);
    for (char& c : tail)
        if (c == '\\')
            c = '/';
    if (tail.empty() || tail[0] != '/')
        tail.insert(tail.begin(), '/');
    posixPath = WithoutTrailingSlashes((root.folder == "/" ? std::string() : root.folder) + tail);
    return true;
}

std::u16string ToWindowsPath(const std::string& posixPath)
{
    // The longest mapped folder that holds the path gives its root.
    std::string bestFolder = "/";
    std::u16string bestRoot = u"Z:";
    auto consider = [&](const std::string& folder, const std::u16string& root) {
        if (folder.size() > bestFolder.size() && IsUnder(posixPath, folder)) {
            bestFolder = folder;
            bestRoot = root;
        }
    };
    consider(DriveCFolder(), u"C:");
    for (const NetworkShare& share : NetworkShares())
        consider(share.folder, share.drive ? std::u16string(1, share.drive) + u":" : share.UncRoot());
    std::string rest = bestFolder == "/" ? posixPath : posixPath.substr(bestFolder.size());
    if (rest.empty() || rest[0] != '/')
        rest.insert(rest.begin(), '/');
    std::u16string result = bestRoot + ToUtf16(rest);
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
