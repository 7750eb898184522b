// The parts of a path: root, leaf and extension, branch, relative paths and
// file names.
#include "GPathName.h"

#include "GPathNameText.h"
#include "GSimpleException.h"

using namespace GPathNameText;

bool GPathName::HasRootPath() const
{
    return HasRootName() || HasRootDirectory();
}

bool GPathName::HasLeaf() const
{
    // GetLeafStartPosition is negative when the path has no leaf.
    return GetLeafStartPosition() >= 0;
}

bool GPathName::HasBranch() const
{
    // A leaf that starts at position 0 is the whole path, so there is no branch; without a leaf, a
    // root alone counts as a branch.
    const int32_t leaf = GetLeafStartPosition();
    if (leaf >= 0)
        return leaf != 0;
    return HasRootName() || HasRootDirectory();
}

bool GPathName::HasExtension() const
{
    const GString leaf = GetLeaf();
    // The last '.' must come after the first character, so ".profile" has no extension; a trailing
    // dot, as in "a.", counts here, while GetExtension returns empty for it.
    return leaf.GetLength() > 0 && leaf.FindLast(u'.', leaf.GetLength() - 1) >= 1;
}

GString GPathName::GetCrossPlatformRootNameString() const
{
    return mPortablePath.GetSubstring(0, GetRootNameLength());
}

GPathName GPathName::GetRootName() const
{
    return GPathName(GetCrossPlatformRootNameString());
}

GString GPathName::GetCrossPlatformRootDirectoryString() const
{
    return HasRootDirectory() ? GString("/") : GString();
}

GPathName GPathName::GetRootDirectory() const
{
    return GPathName(GetCrossPlatformRootDirectoryString());
}

GPathName GPathName::GetRootPath() const
{
    return GPathName(mPortablePath.GetSubstring(0, GetStartPositionRelativePath()));
}

void GPathName::SetRootName(const GPathName& rootName)
{
    SetCrossPlatformRootNameString(rootName.mPortablePath);
}

void GPathName::SetRootPath(const GPathName& rootPath)
{
    SetCrossPlatformRootPathString(rootPath.mPortablePath);
}

GString GPathName::GetLeaf() const
{
    const int32_t start = GetLeafStartPosition();
    if (start < 0)
        return GString();
    // The leaf holds no separator, so its native form is the same text.
    return mPortablePath.GetSubstring(start, -1);
}

GString GPathName::GetExtension() const
{
    const GString leaf = GetLeaf();
    const int32_t n = leaf.GetLength();
    const int32_t dot = leaf.FindLast(u'.', n - 1);
    // "a.txt" gives "txt"; ".profile" (dot at 0) and "a." (dot last) both give an empty extension.
    if (dot <= 0 || dot == n - 1)
        return GString();
    return leaf.GetSubstring(dot + 1, -1);
}

GString GPathName::GetLeafWithoutExtension() const
{
    const GString leaf = GetLeaf();
    const int32_t dot = leaf.FindLast(u'.', leaf.GetLength() - 1);
    // "a.b.c" gives "a.b"; a leading dot stays part of the name.
    return dot <= 0 ? leaf : leaf.GetSubstring(0, dot);
}

void GPathName::ReplaceLeaf(const GString& leaf)
{
    GString portableLeaf;
    // The new leaf arrives in Win32 form and is turned into the portable form before it is stored.
    ConvertWin32ToPortable(leaf, portableLeaf);
    GString text = mPortablePath;
    const int32_t start = GetLeafStartPosition();
    if (start > 0 && text[start - 1] == u':') {
        // A drive-relative path (C:a) keeps its root name: C:b.
        text.Remove(start, text.GetLength() - start);
        text += portableLeaf;
        SetCrossPlatformString(text);
        return;
    }
    if (start >= 0) {
        // The '/' before the leaf goes too, unless it is the rooted "/".
        const int32_t cut = start > 1 && text[start - 1] == u'/' ? start - 1 : start;
        text.Remove(cut, text.GetLength() - cut);
    }
    // The old leaf was the whole path, so the result is just the new leaf.
    if (text.IsEmpty()) {
        RemoveFSRef();
        SetPortablePath(portableLeaf);
        return;
    }
    SetCrossPlatformString(text);
    Append(portableLeaf);
}

void GPathName::ReplaceExtension(const GString& extension)
{
    if (!HasLeaf())
        return;
    GString leaf = GetLeaf();
    const int32_t n = leaf.GetLength();
    const int32_t dot = leaf.FindLast(u'.', n - 1);
    // Traces with "md": "a.txt" gives "a.md"; "a" gives "a.md"; "a." keeps its dot and gives
    // "a.md"; ".profile" (dot at 0) keeps its whole name and gives ".profile.md".
    if (dot < 0 || dot != n - 1) {
        if (dot > 0)
            leaf.Remove(dot, n - dot);
        leaf += u'.';
    }
    leaf += extension;
    ReplaceLeaf(leaf);
}

void GPathName::ReplaceLeafWithoutExtension(const GString& name)
{
    if (!HasExtension()) {
        ReplaceLeaf(name);
        return;
    }
    // The current extension carries over: "a.txt" with "b" becomes "b.txt".
    GString leaf = name;
    leaf += u'.';
    leaf += GetExtension();
    ReplaceLeaf(leaf);
}

// The path of the first characters: -1 the whole path, 1 the first
// character, below 2 nothing, the root prefix whole, otherwise the
// characters before the separator at `position` - 1.
GPathName GPathName::GetPartialPath(int32_t position) const
{
    if (position == -1)
        return GPathName(mPortablePath);
    if (position == 1)
        return GPathName(mPortablePath.GetSubstring(0, 1));
    if (position < 2)
        return GPathName();
    // At the start of the relative part, the separator belongs to the root prefix and is kept;
    // anywhere else, the separator before position is dropped, so a relative "x/a" at 2 gives "x".
    const int32_t count = position == GetStartPositionRelativePath() ? position : position - 1;
    return GPathName(mPortablePath.GetSubstring(0, count));
}

GPathName GPathName::GetBranch() const
{
    return GetPartialPath(GetLeafStartPosition());
}

GPathName GPathName::GetMachOBranch() const
{
    const int32_t n = mPortablePath.GetLength();
    if (n == 0 || mPortablePath[n - 1] == u'/')
        return GetPartialPath(-1);
    // "a/b" gives position 2 and the branch "a"; a name with no '/' gives position 0 and an empty
    // path.
    return GetPartialPath(mPortablePath.FindLast(u'/', n - 1) + 1);
}

GPathName GPathName::GetRelativePath() const
{
    return GPathName(mPortablePath.GetSubstring(GetStartPositionRelativePath(), -1));
}

int32_t GPathName::GetNumberOfComponents() const
{
    GPathName path(*this);
    int32_t count = 0;
    int32_t length = path.mPortablePath.GetLength();
    // Each round strips one component through GetBranch until only the root prefix is left: "/a/b"
    // goes to "/a" and then to "/", which counts 2.
    while (length > path.GetStartPositionRelativePath()) {
        path = path.GetBranch();
        const int32_t shorter = path.mPortablePath.GetLength();
        // A branch that is no shorter than its path would loop forever, so counting stops there.
        if (shorter >= length)
            break;  // "//": its own branch
        length = shorter;
        ++count;
    }
    return count;
}

GPathName GPathName::GetRelativePathFrom(const GPathName& base) const
{
    // Both paths must be rooted and share one root name; otherwise a GSimpleException is thrown.
    if (!HasRootPath() || !base.HasRootPath())
        throw GSimpleException(40067);
    if (!GetRootName().Equals(base.GetRootName()))
        throw GSimpleException(40033);
    GTable<GString> target;
    GTable<GString> from;
    // Empty pieces are dropped, so doubled separators add no components.
    Split(mPortablePath, u'/', false, target);
    Split(base.mPortablePath, u'/', false, from);
    int32_t common = 0;
    // Components are compared as path names with Equals, not as raw text.
    while (common < target.GetCount() && common < from.GetCount() &&
           GPathName(target[common]).Equals(GPathName(from[common])))
        ++common;
    GTable<GString> parts;
    // Each base component past the common part becomes ".."; for example, target "/a/b/c" from
    // base "/a/d" gives "../b/c".
    for (int32_t i = common; i < from.GetCount(); ++i)
        parts.Append(GString(".."));
    for (int32_t i = common; i < target.GetCount(); ++i)
        parts.Append(target[i]);
    return GPathName(Join(parts, u'/'));
}

void GPathName::CreateValidFileName(GString& name, int32_t platforms, char16_t replacement)
{
    if (platforms & (1 | 4))
        name.Replace(0, u':', replacement);
    if (platforms & (2 | 4 | 8))
        name.Replace(0, u'/', replacement);
    if (platforms & 4)
        for (char16_t unit : u"\\*?\"<>|")
            if (unit != 0)
                name.Replace(0, unit, replacement);
}
