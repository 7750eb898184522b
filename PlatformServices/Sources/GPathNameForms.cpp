// The Mac, UNIX and URL forms of a path.
#include "GPathName.h"

#include "GFileSystemBase.h"
#include "GPathNameText.h"
#include "PWin32FileSystemImp.h"

using namespace GPathNameText;

// The portable form already is the UNIX form, so this conversion and its reverse copy the text
// unchanged.
void GPathName::ConvertPortableToUNIX(const GString& portable, GString& unixPath) const
{
    unixPath = portable;
}

void GPathName::ConvertUNIXToPortable(const GString& unixPath, GString& portable) const
{
    portable = unixPath;
}

void GPathName::ConvertPortableToMachO(const GString& portable, GString& machO) const
{
    // Mach-O paths go through the UNIX conversions, so a change to those conversions applies here
    // as well.
    ConvertPortableToUNIX(portable, machO);
}

void GPathName::ConvertMachOToPortable(const GString& machO, GString& portable) const
{
    ConvertUNIXToPortable(machO, portable);
}

GString GPathName::GetMachOPathString() const
{
    GString machO;
    ConvertPortableToMachO(mPortablePath, machO);
    return machO;
}

void GPathName::SetMachOPathString(const GString& machO)
{
    GString portable;
    ConvertMachOToPortable(machO, portable);
    SetCrossPlatformString(portable);
}

// Components joined by ':': a rooted path starts with its volume's name, a
// relative one with an empty component, and ".." is an empty component.
void GPathName::ConvertPortableToCFM(const GString& portable, GString& cfm) const
{
    cfm.Clear();
    if (portable.IsEmpty())
        return;
    GTable<GString> parts;
    // Empty pieces are kept, so a leading '/' leaves an empty first part, which marks the path as
    // rooted.
    Split(portable, u'/', true, parts);
    int32_t first = 0;
    if (parts[0].IsEmpty()) {
        GString root("/");
        // For "/Volumes/<name>/a" the root becomes "/Volumes/<name>" and parts shrinks to ["",
        // "a"]; index 2 goes before index 1 so that the second index still points at the right
        // part.
        if (parts.GetCount() >= 3 && IsUnits(parts[1], u"Volumes")) {
            root = GString("/Volumes/") + parts[2];
            parts.RemoveAt(2);
            parts.RemoveAt(1);
        }
        parts[0] = GetCFMVolumeName(root);
        // A bare volume such as "/Volumes/<name>" leaves one part; the added empty part makes the
        // result end in ':', which the reverse conversion reads as a volume and not as a relative
        // name.
        if (parts.GetCount() == 1)
            parts.Append(GString());
        first = 1;
    } else if (parts.GetCount() > 1 || IsDotDot(parts[0])) {
        parts.Insert(0, GString());
    }
    // A trailing ".." needs one more empty part: ".." becomes ["", "..", ""] and then "::".
    if (IsDotDot(parts[parts.GetCount() - 1]))
        parts.Append(GString());
    for (int32_t i = first; i < parts.GetCount(); ++i) {
        if (IsDotDot(parts[i]))
            parts[i].Clear();
        else
            parts[i].Replace(0, u':', u'/');
    }
    cfm = Join(parts, u':');
}

void GPathName::ConvertCFMToPortable(const GString& cfm, GString& portable) const
{
    portable.Clear();
    if (cfm.IsEmpty())
        return;
    GTable<GString> parts;
    Split(cfm, u':', true, parts);
    GString root;
    bool hasRoot = false;
    // Traces: "<vol>:a:b" takes the rooted branch and gives the Mach-O volume path plus "/a/b";
    // ":a:b" gives "a/b"; "::" loses its leading and trailing empty parts and gives "..".
    if (parts[0].IsEmpty()) {
        parts.RemoveAt(0);
    } else if (parts.GetCount() > 1) {
        root = GetMachOVolumeName(parts[0]);
        hasRoot = true;
        parts.RemoveAt(0);
    }
    if (parts.GetCount() > 0 && parts[parts.GetCount() - 1].IsEmpty())
        parts.RemoveAt(parts.GetCount() - 1);
    for (int32_t i = 0; i < parts.GetCount(); ++i) {
        if (parts[i].IsEmpty())
            parts[i] = GString("..");
        else
            parts[i].Replace(0, u'/', u':');
    }
    portable = Join(parts, u'/');
    if (!hasRoot)
        return;
    const int32_t n = root.GetLength();
    // A single '/' joins the root and the rest, so a root that already ends in '/' gets none
    // added.
    if (n == 0 || root[n - 1] != u'/')
        root += u'/';
    portable.Insert(0, root);
}

GString GPathName::GetCFMPathString() const
{
    GString cfm;
    ConvertPortableToCFM(mPortablePath, cfm);
    return cfm;
}

void GPathName::SetCFMPathString(const GString& cfm)
{
    GString portable;
    ConvertCFMToPortable(cfm, portable);
    SetCrossPlatformString(portable);
}

GString GPathName::GetURLPathString() const
{
    GPathName path(*this);
    // A URL needs an absolute path, so a relative path is appended to the current folder.
    if (path.IsRelative()) {
        GPathName folder = GFileSystemBase<PWin32FileSystemImp>::GetCurrentFolder();
        folder.Append(mPortablePath);
        path = folder;
    }
    GString text = path.mPortablePath;
    // Spaces are the only characters escaped.
    text.Replace(0, GString(" "), GString("%20"));
    GString url("file://");
    if (text[0] != u'/')
        url += u'/';
    url += text;
    return url;
}
