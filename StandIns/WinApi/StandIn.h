#pragma once
// The stand-in's own configuration and helpers, shared by its sources and
// tests. Not part of the Windows API.
#include <string>

#include "wintypes.h"

namespace StandIn {

// A STANDIN_* setting from the environment, or the fallback when unset or empty.
std::string Setting(const char* name, const std::string& fallback);

// The sandbox root: STANDIN_ROOT, or ~/.standin.
std::string Root();

// The folder that drive C: stands for: <root>/drive_c.
std::string DriveCFolder();

// Windows paths <-> POSIX paths. C: is <root>/drive_c, Z: is /; the longest
// mapped prefix wins, so a POSIX path under <root>/drive_c maps to C:. The
// "\\?\" prefix is accepted. An unmapped drive gives false.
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

// Every kernel object behind a HANDLE; CloseHandle deletes it.
class HandleObject {
public:
    virtual ~HandleObject() = default;
};

HANDLE RegisterHandle(HandleObject* object);
// The object of a live handle, or null (with ERROR_INVALID_HANDLE set).
HandleObject* LookupHandle(HANDLE handle);
template <class T>
T* LookupHandleAs(HANDLE handle)
{
    return dynamic_cast<T*>(LookupHandle(handle));
}

}  // namespace StandIn
