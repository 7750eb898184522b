// What a path asks of the system: the UNC forms.
#include <windows.h>

#include "GBuffer.h"
#include "GPathName.h"
#include "GString.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemText.h"
#include "PWin32PathNameImp.h"
#include "PWin32SystemException.h"

namespace {

[[noreturn]] void ThrowSystemError(DWORD code)
{
    throw PWin32SystemException(int32_t(code));
}

GString Unicode(const WCHAR* units, int32_t count)
{
    return GString(reinterpret_cast<const unsigned char*>(units), 2 * count,
                   GUnicodeEncoding::GetInstance(), true);
}

// This computer's name; false when the system cannot tell.
bool GetComputerNameString(GString& name)
{
    DWORD size = 0;
    GetComputerNameW(nullptr, &size);
    GBuffer units;
    units.SetLength(int32_t(2 * size + 2));
    auto* text = reinterpret_cast<WCHAR*>(units.GetWritePtr());
    if (!GetComputerNameW(text, &size))
        return false;
    name = Unicode(text, int32_t(size));
    return true;
}

bool IsAsciiLetter(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// The universal name of a path on a drive that is not fixed (a network
// drive); the system's error is thrown.
GString GetUniversalName(const GString& native)
{
    const std::u16string path = PWin32FileSystemText::Wide(native);
    const WCHAR* pathUnits = path.c_str();
    GBuffer probe;
    probe.SetLength(2);
    DWORD size = 1;
    DWORD answer = WNetGetUniversalNameW(pathUnits, UNIVERSAL_NAME_INFO_LEVEL,
                                         probe.GetWritePtr(), &size);
    if (answer != ERROR_MORE_DATA)
        ThrowSystemError(answer);
    GBuffer info;
    info.SetLength(int32_t(2 * size));
    size = DWORD(info.GetLength());
    answer = WNetGetUniversalNameW(pathUnits, UNIVERSAL_NAME_INFO_LEVEL, info.GetWritePtr(),
                                   &size);
    if (answer != NO_ERROR)
        ThrowSystemError(answer);
    // The name lies in the buffer after the structure; it is read no further
    // than the buffer's end.
    const unsigned char* begin = info.GetPtr();
    const unsigned char* end = begin + info.GetLength();
    const auto* name = reinterpret_cast<const unsigned char*>(
        reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(begin)->lpUniversalName);
    if (name < begin || name >= end)
        ThrowSystemError(ERROR_INVALID_PARAMETER);
    const auto* units = reinterpret_cast<const WCHAR*>(name);
    const int32_t limit = int32_t((end - name) / 2);
    int32_t count = 0;
    while (count < limit && units[count] != 0)
        ++count;
    return Unicode(units, count);
}

}  // namespace

void PWin32PathNameImp::ConvertUNCSpecToPortable(const GString& unc, GString& portable)
{
    portable = unc;
    portable.Replace(0, u'\\', u'/');
    GString computer;
    if (!GetComputerNameString(computer))
        return;
    const GString hostPrefix = GString("//") + computer + GString("/");
    if (!GPathName(portable).StartsWith(GPathName(hostPrefix)))
        return;
    const GString rest = portable.GetSubstring(hostPrefix.GetLength(), -1);
    // Only a whole share name of a letter and '$' is an administrative share.
    const bool adminShare = IsAsciiLetter(rest[0]) && rest[1] == u'$' &&
                            (rest.GetLength() == 2 || rest[2] == u'/');
    if (!adminShare)
        return;
    GString drive = rest.GetSubstring(0, 1);
    drive += u':';
    portable = drive + rest.GetSubstring(2, -1);
}

void PWin32PathNameImp::ConvertPortableToUNCSpec(const GString& portable, GString& unc)
{
    unc = portable;
    GPathName path(portable);
    if (path.StartsWith(GPathName("//"))) {
        unc.Replace(0, u'/', u'\\');
        return;
    }
    GString root;
    path.ConvertPortableToNative(path.GetCrossPlatformRootNameString(), root);
    if (GetDriveTypeW(PWin32FileSystemText::Wide(root).c_str()) == DRIVE_FIXED) {
        GString computer;
        if (!GetComputerNameString(computer))
            ThrowSystemError(GetLastError());
        GString share = GString("//") + computer + GString("/") + root.GetSubstring(0, 1);
        share += u'$';
        path.SetCrossPlatformRootNameString(share);
        unc = path.GetCrossPlatformString();
        unc.Replace(0, u'/', u'\\');
        return;
    }
    GString native;
    path.ConvertPortableToNative(path.GetCrossPlatformString(), native);
    unc = GetUniversalName(native);
}
