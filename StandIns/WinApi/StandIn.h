#pragma once
// The stand-in's own configuration and helpers, shared by its sources and
// tests. Not part of the Windows API.
#include <string>
#include <vector>

#include "wintypes.h"

namespace StandIn {

// A STANDIN_* setting from the environment, or the fallback when unset or empty.
std::string Setting(const char* name, const std::string& fallback);

// The logon name: STANDIN_LOGON, else $USER, else the account name.
std::string LogonName();

// The sandbox root: STANDIN_ROOT, or ~/.standin.
std::string Root();

// The folder that drive C: stands for: <root>/drive_c.
std::string DriveCFolder();

// A network share of STANDIN_NETDRIVES ("N:=\\server\share=>/posix/folder;..."),
// with or without a drive letter of its own (drive 0).
struct NetworkShare {
    char16_t drive = 0;
    std::u16string server;
    std::u16string share;
    std::string folder;
    std::u16string UncRoot() const { return u"\\\\" + server + u"\\" + share; }
};
std::vector<NetworkShare> NetworkShares();

// This computer's name as NetBIOS gives it: STANDIN_HOST (or the host name) up
// to its first dot, at most 15 units, upper case.
std::u16string ComputerName();

// The volume a Windows path lies on: its Windows root ("C:", "N:",
// "\\server\share"), the POSIX folder that root stands for, and whether it is
// a network volume. Administrative shares (\\<this host>\C$) are drive C:.
struct VolumeRoot {
    std::u16string windowsRoot;
    std::string folder;
    bool remote = false;
};

// Splits an absolute Windows path (separators '\' or '/', "\\?\" and
// "\\?\UNC\" prefixes accepted; after a prefix only '\' separates, and a
// '/' fails as an invalid name) into its volume and the rest after the root.
// Returns 0, or the Windows error for an unknown drive (3), share (53) or a
// '/' in a long-form path (123).
DWORD SplitVolumeRoot(const std::u16string& windowsPath, VolumeRoot& root, std::u16string& rest);

// Windows paths <-> POSIX paths. C: is <root>/drive_c, Z: is /, network drives
// and shares are the folders STANDIN_NETDRIVES names; the longest mapped prefix
// wins, so a POSIX path under <root>/drive_c maps to C:. The "\\?\" prefixes
// are accepted. An unmapped drive or share gives false.
bool ToPosixPath(const std::u16string& windowsPath, std::string& posixPath);
std::u16string ToWindowsPath(const std::string& posixPath);

// UTF-16 <-> UTF-8 for paths and messages. Unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);
size_t Length(const WCHAR* text);

// The Windows error code for an errno value, as a call on `path` would give it:
// a missing file (2) and a missing folder on the way (3) are told apart.
DWORD ErrorFromErrno(int error, const std::string& path = std::string());

// Sets the last error from errno and returns FALSE-like 0 for call chains.
DWORD FailWithErrno(int error, const std::string& path = std::string());
DWORD Fail(DWORD code);

class WaitableObject;

// Every kernel object behind a HANDLE; CloseHandle deletes it.
class HandleObject {
public:
    virtual ~HandleObject() = default;
    // The object WaitForSingleObject waits on, or null (StandInWaitable.h).
    virtual WaitableObject* AsWaitable() { return nullptr; }
};

HANDLE RegisterHandle(HandleObject* object);
// The object of a live handle, or null (with ERROR_INVALID_HANDLE set).
HandleObject* LookupHandle(HANDLE handle);
template <class T>
T* LookupHandleAs(HANDLE handle)
{
    return dynamic_cast<T*>(LookupHandle(handle));
}

// What the last CreateProcessW call of this process was given, whether or not
// it started anything: for tests of the callers that build command lines.
struct CreateProcessCall {
    bool made = false;
    bool hasApplicationName = false;
    std::u16string applicationName;
    bool hasCommandLine = false;
    std::u16string commandLine;
};
CreateProcessCall LastCreateProcessCall();

}  // namespace StandIn
