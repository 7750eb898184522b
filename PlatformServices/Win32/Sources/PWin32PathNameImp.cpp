// How Windows reads a portable path: root names, root directories, leaves,
// equality, the text given to Win32 calls and the device-independent form.
#include "PWin32PathNameImp.h"

#include "GString.h"
#include "GStringSupport.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemText.h"
#include "PWin32LongPath.h"

namespace {

// From this length on the Win32 calls need the long-path form: 260 less the
// room Windows keeps for an 8.3 name when it makes a folder.
const int32_t cLongPathLength = 247;

bool IsSlash(char16_t unit)
{
    return unit == u'/';
}

GString Unicode(const char16_t* units, int32_t count)
{
    return GString(reinterpret_cast<const unsigned char*>(units), 2 * count,
                   GUnicodeEncoding::GetInstance(), true);
}

// Built once per process, on first use.
const GString& LongPathPrefix()
{
    static const GString prefix = Unicode(u"\\\\?\\", 4);
    return prefix;
}

const GString& LongUNCPathPrefix()
{
    static const GString prefix = Unicode(u"\\\\?\\UNC", 7);
    return prefix;
}

}  // namespace

PWin32PathNameImp::~PWin32PathNameImp() = default;

void PWin32PathNameImp::ConvertPortableToNative(const GString& portable, GString& native) const
{
    ConvertPortableToWin32(portable, native);
}

void PWin32PathNameImp::ConvertNativeToPortable(const GString& native, GString& portable) const
{
    ConvertWin32ToPortable(native, portable);
}

GString PWin32PathNameImp::GetWin32APIPathString() const
{
    GString native;
    ConvertPortableToWin32(GetPortablePath(), native);
    if (native.GetLength() < cLongPathLength)
        return native;
    // Windows passes the long form on as it stands, so it must name what the
    // plain form would: a ".." the path kept (C:/../x), a run of separators
    // and a name's trailing dots and blanks go first, as Windows takes them
    // off a plain path.
    const std::u16string cleaned = PWin32LongPath::Cleaned(PWin32FileSystemText::Wide(native));
    native = PWin32FileSystemText::FromWide(cleaned.c_str(), int32_t(cleaned.size()));
    if (native[0] == u'\\' && native[1] == u'\\') {
        native.Remove(0, 1);
        native.Insert(0, LongUNCPathPrefix());
    } else {
        native.Insert(0, LongPathPrefix());
    }
    return native;
}

int32_t PWin32PathNameImp::GetRootNameLength() const
{
    const GString& s = GetPortablePath();
    const int32_t n = s.GetLength();
    if (n >= 2 && s[1] == u':')
        return 2;
    if (n >= 3 && IsSlash(s[0]) && IsSlash(s[1])) {
        const int32_t slash = s.FindFirst(u'/', 2);
        return slash < 0 ? n : slash;
    }
    if (n >= 2 && s[n - 1] == u':')
        return n;
    return 0;
}

bool PWin32PathNameImp::HasRootName() const
{
    const GString& s = GetPortablePath();
    const int32_t n = s.GetLength();
    return n >= 2 && (s[1] == u':' || (IsSlash(s[0]) && IsSlash(s[1])) || s[n - 1] == u':');
}

bool PWin32PathNameImp::HasRootDirectory() const
{
    const GString& s = GetPortablePath();
    const int32_t n = s.GetLength();
    if (n == 0)
        return false;
    if (n <= 2)
        return IsSlash(s[0]);
    if (s[1] == u':' && IsSlash(s[2]))
        return true;
    if (IsSlash(s[0]) && !IsSlash(s[1]))
        return true;
    if (IsSlash(s[0]) && IsSlash(s[1]))
        return s.FindFirst(u'/', 2) >= 0;
    return false;
}

int32_t PWin32PathNameImp::GetRootDirectoryLength() const
{
    return HasRootDirectory() ? 1 : 0;
}

int32_t PWin32PathNameImp::GetStartPositionRelativePath() const
{
    return GetRootNameLength() + GetRootDirectoryLength();
}

int32_t PWin32PathNameImp::GetLeafStartPosition() const
{
    const GString& s = GetPortablePath();
    const int32_t n = s.GetLength();
    if (n == 0)
        return -1;
    const int32_t slash = s.FindLast(u'/', n - 1);
    int32_t candidate;
    if (slash < 0)
        candidate = s.FindLast(u':', n - 1) + 1;
    else if (slash == 1 && IsSlash(s[0]))
        candidate = -1;  // "//server": a root name and nothing else
    else
        candidate = slash + 1;
    return candidate < n ? candidate : -1;
}

bool PWin32PathNameImp::IsRelative() const
{
    return !HasRootName();
}

void PWin32PathNameImp::SetCrossPlatformRootNameString(const GString& rootName)
{
    GString text = GetPortablePath();
    text.Remove(0, GetRootNameLength());
    text.Insert(0, rootName);
    SetCrossPlatformString(text);
}

void PWin32PathNameImp::SetCrossPlatformRootPathString(const GString& rootPath)
{
    if (GetPortablePath().IsEmpty()) {
        SetCrossPlatformString(rootPath);
        return;
    }
    GString text = GetPortablePath();
    text.Remove(0, GetStartPositionRelativePath());
    const int32_t n = rootPath.GetLength();
    if (n > 0 && rootPath[n - 1] != u':' && !IsSlash(rootPath[n - 1]))
        text.Insert(0, u'/');
    text.Insert(0, rootPath);
    SetCrossPlatformString(text);
}

bool PWin32PathNameImp::Equals(const PWin32PathNameImp& other) const
{
    return GStringSupport::IsEqualIgnoreCase(GetPortablePath(), other.GetPortablePath());
}

uint32_t PWin32PathNameImp::GetHash() const
{
    GString lower = GetPortablePath();
    lower.ToLower();
    return lower.GetHash();
}

GString PWin32PathNameImp::GetMachOVolumeName(const GString& name)
{
    return name;
}

GString PWin32PathNameImp::GetCFMVolumeName(const GString& name)
{
    return name;
}

void PWin32PathNameImp::ConvertDISpecToPortable(const GString& di, GString& portable)
{
    portable = di;
    const int32_t n = di.GetLength();
    if (n > 0 && di[0] == u'/') {
        // A one-letter first component is a drive; "//" is the rooted "/".
        if ((n >= 3 && di[2] == u'/') || (n == 2 && di[1] != u'/')) {
            portable.Remove(0, 1);
            portable.Insert(1, u':');
        } else if (n >= 2 && di[1] == u'/') {
            portable.Remove(0, 1);
        } else {
            portable.Insert(0, u'/');
        }
    } else if (di == GString("./")) {
        portable.Clear();
    } else if (di == GString("../")) {
        portable = GString("..");
    }
}

void PWin32PathNameImp::ConvertPortableToDISpec(const GString& portable, GString& di)
{
    di = portable;
    const int32_t n = portable.GetLength();
    if (n == 0) {
        di = GString("./");
    } else if (portable == GString("..")) {
        di += u'/';
    } else if (n >= 2 && portable[1] == u':') {
        di.Remove(1, 1);
        di.Insert(0, u'/');
    } else if (portable[0] == u'/') {
        if (n >= 2 && portable[1] == u'/')
            di.Remove(0, 1);
        else
            di.Insert(0, u'/');
    }
}
