// The path value: its text, normalisation, joining and the Windows and
// device-independent forms.
#include "GPathName.h"

#include "GPathNameText.h"
#include "GSimpleException.h"

using namespace GPathNameText;

GPathName::GPathName() = default;

GPathName::GPathName(const GString& portable) : mPortablePath(portable)
{
    Normalize();
}

GPathName::GPathName(const char* portable) : GPathName(GString(portable)) {}

GPathName::GPathName(const GPathName& other) = default;

GPathName& GPathName::operator=(const GPathName& other) = default;

GPathName::~GPathName() = default;

void GPathName::Clear()
{
    RemoveFSRef();
    mPortablePath.Clear();
}

void GPathName::SetCrossPlatformString(const GString& portable)
{
    RemoveFSRef();
    mPortablePath = GetNormalizedPortablePathFrom(portable);
}

GString GPathName::GetCrossPlatformString() const
{
    return mPortablePath;
}

GString GPathName::GetNormalizedPortablePathFrom(const GString& portable) const
{
    GPathName path;
    path.SetPortablePath(portable);
    path.Normalize();
    return path.mPortablePath;
}

void GPathName::SetPortablePath(const GString& portable) const
{
    mPortablePath = portable;
}

// Keeps the root prefix whole, drops "." components, "name/.." pairs and
// trailing empty components; an unchanged path keeps its text as it was.
void GPathName::Normalize() const
{
    if (mPortablePath.IsEmpty())
        return;
    // Held as UTF-16 from here on, so that reading the path never converts
    // it in place and concurrent reads stay safe.
    mPortablePath.EnsureUnicode();
    // Half a unit at the end of a text of an odd number of bytes is no
    // character: the path is its whole units, as the Windows calls get it.
    if (mPortablePath.GetEncodedBuffer().GetLength() % 2 != 0)
        mPortablePath = mPortablePath.GetSubstring(0, mPortablePath.GetLength());
    const int32_t prefix = GetStartPositionRelativePath();
    GTable<GString> parts;
    Split(mPortablePath.GetSubstring(prefix, -1), u'/', true, parts);
    bool changed = false;
    int32_t i = 0;
    while (i < parts.GetCount()) {
        if (IsDot(parts[i])) {
            parts.RemoveAt(i);
            changed = true;
        } else if (IsDotDot(parts[i]) && i > 0 && !IsDotDot(parts[i - 1]) && !parts[i - 1].IsEmpty()) {
            parts.RemoveAt(i);
            parts.RemoveAt(--i);
            changed = true;
        } else {
            ++i;
        }
    }
    // Every trailing empty component goes, so that a normalised text stays as
    // it is when normalised again ("a//" gives "a", not "a/"); "//" and a
    // root followed by "/" keep their two empty components.
    for (int32_t count = parts.GetCount();
         count > 1 && parts[count - 1].IsEmpty() && !(count == 2 && parts[0].IsEmpty()); --count) {
        parts.RemoveAt(count - 1);
        changed = true;
    }
    if (!changed)
        return;
    mPortablePath = JoinKeepingRoot(mPortablePath.GetSubstring(0, prefix), Join(parts, u'/'));
}

// A removal may leave a rest that changes how the root reads: a first
// component such as "C:x" makes a drive and an empty one a root directory or
// a server; a last one ending in ':' makes the whole text a volume name. The
// rest then keeps a trailing '/', a leading "./", or both, which the next
// normalisation puts back the same way; should the text still read otherwise,
// it stays as it was. So a relative path never becomes a rooted one.
GString GPathName::JoinKeepingRoot(const GString& root, const GString& rest) const
{
    GString text = root + rest;
    if (ReadsWithSameRoot(text))
        return text;
    GString kept = rest;
    const int32_t n = kept.GetLength();
    if (n > 0 && kept[n - 1] == u':')
        kept += u'/';
    if (!ReadsWithSameRoot(root + kept))
        kept = Unicode(u"./") + kept;
    text = root + kept;
    return ReadsWithSameRoot(text) ? text : mPortablePath;
}

bool GPathName::ReadsWithSameRoot(const GString& text) const
{
    GPathName other;
    other.mPortablePath = text;
    return other.GetRootNameLength() == GetRootNameLength() && other.HasRootName() == HasRootName() &&
           other.HasRootDirectory() == HasRootDirectory();
}

void GPathName::Append(const GString& relative)
{
    if (relative.IsEmpty())
        return;
    GString text = mPortablePath;
    const int32_t n = text.GetLength();
    if (n > 0 && text[n - 1] != u'/')
        text += u'/';
    text += relative;
    SetCrossPlatformString(text);
}

GPathName& GPathName::operator/=(const GPathName& relative)
{
    if (relative.HasRootName())
        throw GSimpleException(40066);
    Append(relative.mPortablePath);
    return *this;
}

GPathName operator/(const GPathName& left, const GPathName& right)
{
    GPathName path(left);
    path /= right;
    return path;
}

bool GPathName::StartsWith(const GPathName& prefix) const
{
    const GString& text = mPortablePath;
    const int32_t n = text.GetLength();
    const int32_t length = prefix.mPortablePath.GetLength();
    if (length == 0)
        return n == 0;
    if (length >= n)
        return length == n && Equals(prefix);
    const int32_t separator = prefix.mPortablePath[length - 1] == u'/' ? length - 1 : length;
    return text[separator] == u'/' && GPathName(text.GetSubstring(0, length)).Equals(prefix);
}

void GPathName::ConvertPortableToWin32(const GString& portable, GString& native) const
{
    if (portable.IsEmpty()) {
        native = GString(".");
        return;
    }
    native = portable;
    native.Replace(0, u'/', u'\\');
}

void GPathName::ConvertWin32ToPortable(const GString& native, GString& portable) const
{
    portable = native;
    if (HasPrefix(portable, u"\\\\?\\UNC\\"))
        portable.Remove(2, 6);  // the two backslashes of the network path stay
    else if (HasPrefix(portable, u"\\\\?\\"))
        portable.Remove(0, 4);
    portable.Replace(0, u'\\', u'/');
}

GString GPathName::GetNativePathString() const
{
    return GetWin32PathString();
}

void GPathName::SetNativePathString(const GString& native)
{
    SetWin32PathString(native);
}

GString GPathName::GetLegacyPlatformString() const
{
    return GetWin32PathString();
}

void GPathName::SetLegacyPlatformString(const GString& native)
{
    SetWin32PathString(native);
}

GString GPathName::GetWin32PathString() const
{
    GString native;
    ConvertPortableToWin32(mPortablePath, native);
    return native;
}

void GPathName::SetWin32PathString(const GString& native)
{
    GString portable;
    ConvertWin32ToPortable(native, portable);
    SetCrossPlatformString(portable);
}

GString GPathName::GetUNCPathString() const
{
    GString unc;
    ConvertPortableToUNCSpec(mPortablePath, unc);
    return unc;
}

void GPathName::SetUNCPathString(const GString& unc)
{
    GString portable;
    ConvertUNCSpecToPortable(unc, portable);
    SetCrossPlatformString(portable);
}

GString GPathName::GetDIPathString() const
{
    GString di;
    ConvertPortableToDISpec(mPortablePath, di);
    return di;
}

void GPathName::SetDIPathString(const GString& di)
{
    if (HasPrefix(di, u"http://") || HasPrefix(di, u"ftp://"))
        throw GSimpleException(40090);
    GString portable;
    ConvertDISpecToPortable(di, portable);
    SetCrossPlatformString(portable);
}
