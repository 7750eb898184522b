#pragma once
// Text handed to and taken from the wide Win32 calls of the file-system layer.
#include <cstdint>
#include <string>

#include <windows.h>

#include "GBuffer.h"
#include "GPathName.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "PWin32SystemException.h"

namespace PWin32FileSystemText {

// Buffers for paths coming back from Windows.
constexpr DWORD cPathBufferLength = 32766;

// Zero-terminated UTF-16 text of a string.
inline std::u16string Wide(const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    const auto* start = reinterpret_cast<const char16_t*>(units.GetPtr());
    return std::u16string(start, size_t(units.GetLength() / 2));
}

// The text every Win32 call takes for a path.
inline std::u16string ApiPath(const GPathName& path)
{
    return Wide(path.GetWin32APIPathString());
}

// The text the shell's calls (SHFileOperationW, SHGetFileInfoW, the launch
// calls) take for a path: the plain native form at any length, since they do
// not take the long form. A path too long for them fails with their error.
inline std::u16string ShellPath(const GPathName& path)
{
    return Wide(path.GetNativePathString());
}

// Whether the shell's calls take a path of this plain form: up to MAX_PATH
// units with the terminator.
inline bool ShellTakes(const std::u16string& shellPath)
{
    return shellPath.size() < MAX_PATH;
}

inline GString FromWide(const WCHAR* units, int32_t count)
{
    return GString(reinterpret_cast<const unsigned char*>(units), 2 * count,
                   GUnicodeEncoding::GetInstance(), true);
}

inline GString FromWide(const WCHAR* units)
{
    return FromWide(units, int32_t(std::char_traits<char16_t>::length(units)));
}

// Raises the Windows code; 0 raises nothing.
inline void ThrowIfError(DWORD code)
{
    if (code != 0)
        throw PWin32SystemException(int32_t(code));
}

inline void ThrowLastError()
{
    ThrowIfError(GetLastError());
}

}  // namespace PWin32FileSystemText
