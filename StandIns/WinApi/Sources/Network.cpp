// The computer's name and the network drives of STANDIN_NETDRIVES.
#include <windows.h>

#include <cstring>

#include "StandIn.h"

namespace {

using StandIn::Fail;

// WNet calls return their error code as the result and also set it as the last error, so one
// helper does both, including ERROR_SUCCESS.
DWORD Answer(DWORD code)
{
    SetLastError(code);
    return code;
}

// The mapped network drive a path begins with ("N:..."), if any.
bool FindNetworkDrive(const std::u16string& path, StandIn::NetworkShare& found)
{
    if (path.size() < 2 || path[1] != u':')
        return false;
    // Only ASCII lowercase is folded, so "n:" finds the share whose drive is 'N'.
    const char16_t letter = path[0] >= u'a' && path[0] <= u'z' ? char16_t(path[0] - 0x20) : path[0];
    for (const StandIn::NetworkShare& share : StandIn::NetworkShares()) {
        if (share.drive == letter) {
            found = share;
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size)
{
    if (!size)
        return Fail(ERROR_INVALID_PARAMETER), FALSE;
    const std::u16string name = StandIn::ComputerName();
    // On overflow the size asked for counts the terminator; on success the size written back does
    // not (a 6-unit name reports 7, then 6).
    if (!buffer || *size < name.size() + 1) {
        *size = DWORD(name.size() + 1);
        return Fail(ERROR_BUFFER_OVERFLOW), FALSE;
    }
    std::memcpy(buffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *size = DWORD(name.size());
    return TRUE;
}

DWORD WNetGetUniversalNameW(LPCWSTR localPath, DWORD infoLevel, LPVOID buffer, LPDWORD bufferSize)
{
    // Only the universal level is answered; the remote level gets its own error so callers can
    // tell it apart from an unknown level.
    if (infoLevel != UNIVERSAL_NAME_INFO_LEVEL)
        return Answer(infoLevel == REMOTE_NAME_INFO_LEVEL ? ERROR_CALL_NOT_IMPLEMENTED
                                                          : ERROR_INVALID_LEVEL);
    if (!localPath || !bufferSize)
        return Answer(ERROR_INVALID_PARAMETER);
    std::u16string path = localPath;
    // The long prefix is dropped so "\\?\N:\x" is looked up as "N:\x".
    if (path.compare(0, 4, u"\\\\?\\") == 0)
        path.erase(0, 4);
    StandIn::NetworkShare share;
    if (!FindNetworkDrive(path, share))
        return Answer(ERROR_NOT_CONNECTED);
    // substr(2) drops the "N:" and keeps the rest, leading separator included, after the share's
    // root.
    const std::u16string universal = share.UncRoot() + path.substr(2);
    // Sizes are in bytes: the struct plus the string and its terminator, e.g. 10 units need
    // sizeof(UNIVERSAL_NAME_INFOW) + 22.
    const DWORD needed = DWORD(sizeof(UNIVERSAL_NAME_INFOW) + (universal.size() + 1) * sizeof(WCHAR));
    if (!buffer || *bufferSize < needed) {
        *bufferSize = needed;
        return Answer(ERROR_MORE_DATA);
    }
    auto* info = static_cast<UNIVERSAL_NAME_INFOW*>(buffer);
    // The string lives in the caller's buffer just after the struct, and lpUniversalName points
    // there.
    auto* text = reinterpret_cast<WCHAR*>(info + 1);
    std::memcpy(text, universal.c_str(), (universal.size() + 1) * sizeof(WCHAR));
    info->lpUniversalName = text;
    return Answer(ERROR_SUCCESS);
}

DWORD WNetGetConnectionW(LPCWSTR localName, LPWSTR remoteName, LPDWORD length)
{
    if (!localName || !length)
        return Answer(ERROR_INVALID_PARAMETER);
    const std::u16string name = localName;
    // Only a bare letter and colon is a device name; "N:\" is refused.
    const bool isDrive = name.size() == 2 && name[1] == u':' &&
                         ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
    if (!isDrive)
        return Answer(ERROR_BAD_DEVICE);
    StandIn::NetworkShare share;
    if (!FindNetworkDrive(name, share))
        return Answer(ERROR_NOT_CONNECTED);
    const std::u16string remote = share.UncRoot();
    // The length here is in characters, terminator included, and is left as it was on success.
    if (!remoteName || *length < remote.size() + 1) {
        *length = DWORD(remote.size() + 1);
        return Answer(ERROR_MORE_DATA);
    }
    std::memcpy(remoteName, remote.c_str(), (remote.size() + 1) * sizeof(WCHAR));
    return Answer(ERROR_SUCCESS);
}
