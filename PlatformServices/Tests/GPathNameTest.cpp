// The path value: one table of operations with their examples and edge cases,
// and the properties that hold for every path.
#include <string>
#include <thread>
#include <vector>

#include "GDict.h"
#include "GPathNameCacheEnabler.h"
#include "PathRootReading.h"
#include "PathTestSupport.h"
#include "StandIn.h"

namespace {

// Each value names one operation that Apply runs on the path built from a row's path text. The
// result is rendered as UTF-16 text so that every row compares as strings: booleans become "true"
// or "false", and integers become their decimal digits.
enum class Op {
    Normal,            // the portable text a path made from `path` holds
    Win32,             // GetWin32PathString
    FromWin32,         // SetWin32PathString(arg)
    DI,                // GetDIPathString
    FromDI,            // SetDIPathString(arg)
    CFM,               // GetCFMPathString
    FromCFM,           // SetCFMPathString(arg)
    MachO,             // GetMachOPathString
    FromMachO,         // SetMachOPathString(arg)
    URL,               // GetURLPathString of an absolute path
    UNC,               // GetUNCPathString of a network path
    Leaf,
    Extension,
    LeafWithoutExtension,
    HasLeaf,
    HasExtension,
    Branch,
    MachOBranch,
    HasBranch,
    RootName,
    RootDirectory,
    RootPath,
    IsRelative,
    HasRootDirectory,
    RootNameLength,
    LeafStart,
    RelativeStart,
    SetRootName,       // SetRootName(arg)
    SetRootPath,       // SetRootPath(arg)
    Join,              // path / arg
    RelativePath,      // GetRelativePath
    RelativeFrom,      // path.GetRelativePathFrom(arg)
    Components,        // GetNumberOfComponents
    ReplaceLeaf,
    ReplaceExtension,
    ReplaceLeafWithoutExtension,
    StartsWith,        // path.StartsWith(arg)
    Equal,             // path == arg, and equal hashes when equal
    ValidFileName,     // CreateValidFileName(path text, mask in arg, '_')
};

// One table row: the operation, the path text it acts on, and an argument that only the operations
// marked "(arg)" in Op read. Other rows leave the argument empty.
struct Case {
    Op op;
    std::u16string path;
    std::u16string arg;
    // After the '!' comes the id as ThrownId reports it, written by Number, so 40066 is spelled
    // "!40066".
    std::u16string expected;  // "!id" for an exception
};

// Gives boolean results the same text form that the expected column uses.
std::u16string Bool(bool value)
{
    return value ? u"true" : u"false";
}

// Goes through std::to_string and widens each char to a char16_t. This loses nothing because
// digits and '-' are ASCII, so -1 becomes u"-1".
std::u16string Number(int32_t value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text += char16_t(c);
    return text;
}

// The path is taken by value, so the setter changes a copy and the caller's path stays untouched.
// The member-function pointer lets one helper serve every setter of the form void(const GString&).
// The result is the portable text after the change.
std::u16string Changed(GPathName path, void (GPathName::*set)(const GString&), const std::u16string& arg)
{
    (path.*set)(Str(arg));
    return Portable(path);
}

std::u16string Apply(const Case& c)
{
    GPathName path = Path(c.path);
    // The probe is built from the path before any branch runs. Only the root and position cases
    // read it, and none of those changes the path first.
    const PathProbe probe(path);
    switch (c.op) {
    case Op::Normal: return Portable(path);
    case Op::Win32: return UnitsOf(path.GetWin32PathString());
    case Op::FromWin32: return Changed(path, &GPathName::SetWin32PathString, c.arg);
    case Op::DI: return UnitsOf(path.GetDIPathString());
    case Op::FromDI: return Changed(path, &GPathName::SetDIPathString, c.arg);
    case Op::CFM: return UnitsOf(path.GetCFMPathString());
    case Op::FromCFM: return Changed(path, &GPathName::SetCFMPathString, c.arg);
    case Op::MachO: return UnitsOf(path.GetMachOPathString());
    case Op::FromMachO: return Changed(path, &GPathName::SetMachOPathString, c.arg);
    case Op::URL: return UnitsOf(path.GetURLPathString());
    case Op::UNC: return UnitsOf(path.GetUNCPathString());
    case Op::Leaf: return UnitsOf(path.GetLeaf());
    case Op::Extension: return UnitsOf(path.GetExtension());
    case Op::LeafWithoutExtension: return UnitsOf(path.GetLeafWithoutExtension());
    case Op::HasLeaf: return Bool(path.HasLeaf());
    case Op::HasExtension: return Bool(path.HasExtension());
    case Op::Branch: return Portable(path.GetBranch());
    case Op::MachOBranch: return Portable(path.GetMachOBranch());
    case Op::HasBranch: return Bool(path.HasBranch());
    // Besides the table value, this checks that the root name as a path and the cross-platform
    // root-name string agree.
    case Op::RootName:
        EXPECT_EQ(Portable(path.GetRootName()), UnitsOf(path.GetCrossPlatformRootNameString()));
        return Portable(path.GetRootName());
    case Op::RootDirectory:
        EXPECT_EQ(Portable(path.GetRootDirectory()), UnitsOf(path.GetCrossPlatformRootDirectoryString()));
        return Portable(path.GetRootDirectory());
    case Op::RootPath: return Portable(path.GetRootPath());
    // A path counts as relative exactly when it has no root name. So "/dir", which has a root
    // directory but no root name, is relative, and "C:" is not.
    case Op::IsRelative:
        EXPECT_EQ(path.IsRelative(), !path.HasRootName());
        return Bool(path.IsRelative());
    // The probe's root-directory length must be 1 when the path has a root directory and 0
    // otherwise, e.g. 1 for "/dir" and 0 for "C:".
    case Op::HasRootDirectory:
        EXPECT_EQ(probe.GetRootDirectoryLength(), path.HasRootDirectory() ? 1 : 0);
        return Bool(path.HasRootDirectory());
    case Op::RootNameLength: return Number(probe.GetRootNameLength());
    case Op::LeafStart: return Number(probe.GetLeafStartPosition());
    case Op::RelativeStart: return Number(probe.GetStartPositionRelativePath());
    // The argument is parsed as a path here, not passed as GString text, so Changed does not fit.
    // These two cases change the local path directly.
    case Op::SetRootName: path.SetRootName(Path(c.arg)); return Portable(path);
    case Op::SetRootPath: path.SetRootPath(Path(c.arg)); return Portable(path);
    // joined is computed before /= changes path, so both operators start from the same value.
    // Their results must be equal.
    case Op::Join: {
        const GPathName joined = path / Path(c.arg);
        path /= Path(c.arg);
        EXPECT_EQ(path, joined) << "operator/ and operator/= agree";
        return Portable(joined);
    }
    case Op::RelativePath: return Portable(path.GetRelativePath());
    case Op::RelativeFrom: return Portable(path.GetRelativePathFrom(Path(c.arg)));
    case Op::Components: return Number(path.GetNumberOfComponents());
    case Op::ReplaceLeaf: return Changed(path, &GPathName::ReplaceLeaf, c.arg);
    case Op::ReplaceExtension: return Changed(path, &GPathName::ReplaceExtension, c.arg);
    case Op::ReplaceLeafWithoutExtension:
        return Changed(path, &GPathName::ReplaceLeafWithoutExtension, c.arg);
    case Op::StartsWith: return Bool(path.StartsWith(Path(c.arg)));
    // Besides the result, this checks that != is the negation of ==, and that equal paths hash
    // equal. The dictionary test below relies on equal hashes.
    case Op::Equal: {
        const GPathName other = Path(c.arg);
        EXPECT_EQ(path == other, !(path != other));
        if (path == other) {
            EXPECT_EQ(path.GetHash(), other.GetHash());
        }
        return Bool(path == other);
    }
    // This works on the raw path text, not a parsed path, so separators and "." are not normalised
    // first. The mask comes from the argument by narrowing each char16_t to char, which holds for
    // the ASCII digits and '-' in the table. std::stoi throws on text that is not a number.
    case Op::ValidFileName: {
        GString name = Str(c.path);
        GPathName::CreateValidFileName(name, std::stoi(std::string(c.arg.begin(), c.arg.end())), u'_');
        return UnitsOf(name);
    }
    }
    // This is reached only for an Op value the switch does not handle. "?" matches no expected
    // value, so such a row fails.
    return u"?";
}

// Apply runs inside ThrownId, which fills result by reference when nothing is thrown. A nonzero id
// means the operation threw, and it is rendered as "!" plus the id. Otherwise Apply's text is
// returned.
std::u16string Result(const Case& c)
{
    std::u16string result;
    const int32_t id = ThrownId([&] { result = Apply(c); });
    return id != 0 ? u"!" + Number(id) : result;
}

const std::vector<Case>& Cases()
{
    // Rows are grouped by operation, and an error row expects "!" followed by the thrown id. For
    // example, the first Normal row "C:/a/./b/../c/" drops the ".", cancels "b/.." and loses its
    // trailing '/', which gives "C:/a/c". A leading ".." that nothing can cancel stays in place,
    // as in "a/../.." giving "..". Doubled separators such as "a//b" are kept as they are.
    static const std::vector<Case> cases = {
        // Normalisation.
        {Op::Normal, u"C:/a/./b/../c/", u"", u"C:/a/c"},
        {Op::Normal, u"a/../..", u"", u".."},
        {Op::Normal, u"./a", u"", u"a"},
        {Op::Normal, u".", u"", u""},
        {Op::Normal, u"./", u"", u""},
        {Op::Normal, u"a/./b", u"", u"a/b"},
        {Op::Normal, u"a/b/../c", u"", u"a/c"},
        {Op::Normal, u"a/./../b", u"", u"b"},
        {Op::Normal, u"../x", u"", u"../x"},
        {Op::Normal, u"C:/../x", u"", u"C:/../x"},
        {Op::Normal, u"a//b", u"", u"a//b"},
        {Op::Normal, u"a//../b", u"", u"a//../b"},
        {Op::Normal, u"a/b/", u"", u"a/b"},
        {Op::Normal, u"a//", u"", u"a"},
        {Op::Normal, u"C:/a///", u"", u"C:/a"},
        {Op::Normal, u"C:///", u"", u"C://"},
        {Op::Normal, u"/a/", u"", u"/a"},
        {Op::Normal, u"C:/", u"", u"C:/"},
        {Op::Normal, u"/", u"", u"/"},
        {Op::Normal, u"//", u"", u"//"},
        {Op::Normal, u"//server/", u"", u"//server/"},
        {Op::Normal, u"//srv/sh/../x", u"", u"//srv/x"},
        {Op::Normal, u"a/..", u"", u""},
        {Op::Normal, u"a\\b\\..", u"", u"a\\b\\.."},
        {Op::Normal, u"C:/Stra\u00DFe/\u65E5\u672C/./x", u"", u"C:/Stra\u00DFe/\u65E5\u672C/x"},
        // What a removal leaves in front keeps the root it had: a first
        // component that would read as a drive or a root keeps its "./", a last
        // one that would make a volume name keeps its '/'.
        {Op::Normal, u"./C:/x", u"", u"./C:/x"},
        {Op::Normal, u"a/../C:/x", u"", u"./C:/x"},
        {Op::Normal, u"a/../C:.", u"", u"./C:."},
        {Op::Normal, u".//x", u"", u".//x"},
        {Op::Normal, u"a/..//x", u"", u".//x"},
        {Op::Normal, u"./C:/", u"", u"./C:/"},
        {Op::Normal, u"ab:/", u"", u"ab:/"},
        {Op::Normal, u"ab:/x/..", u"", u"ab:/"},
        {Op::Normal, u"/a/..//x", u"", u"/.//x"},
        {Op::Normal, u"/a/../:x", u"", u"/./:x"},
        {Op::Normal, u"/ab:/.", u"", u"/ab:/"},
        {Op::Normal, u"C:.//x", u"", u"C:.//x"},
        {Op::Normal, u"./C:x/y", u"", u"./C:x/y"},
        {Op::Normal, u"C:/a/../C:/x", u"", u"C:/C:/x"},
        {Op::Normal, u"//srv/./C:", u"", u"//srv/C:"},
        {Op::IsRelative, u"./C:/x", u"", u"true"},
        {Op::IsRelative, u"ab:/", u"", u"true"},
        {Op::HasRootDirectory, u".//x", u"", u"false"},
        {Op::HasRootDirectory, u"C:.//x", u"", u"false"},

        // Windows form.
        {Op::Win32, u"", u"", u"."},
        {Op::Win32, u"C:/a/b", u"", u"C:\\a\\b"},
        {Op::Win32, u"//srv/sh/f", u"", u"\\\\srv\\sh\\f"},
        {Op::Win32, u"/a", u"", u"\\a"},
        {Op::FromWin32, u"", u"\\\\?\\UNC\\srv\\sh\\f", u"//srv/sh/f"},
        {Op::FromWin32, u"", u"\\\\?\\C:\\a", u"C:/a"},
        {Op::FromWin32, u"x", u"C:\\a\\.\\b\\", u"C:/a/b"},
        {Op::FromWin32, u"x", u".", u""},
        {Op::FromWin32, u"", u"\\\\srv\\sh", u"//srv/sh"},
        {Op::FromWin32, u"", u"C:/mixed\\seps", u"C:/mixed/seps"},
        {Op::FromWin32, u"", u".\\C:.", u"./C:."},
        {Op::FromWin32, u"", u".\\\\x", u".//x"},

        // Device-independent form.
        {Op::DI, u"", u"", u"./"},
        {Op::DI, u"..", u"", u"../"},
        {Op::DI, u"C:/dir/f", u"", u"/C/dir/f"},
        {Op::DI, u"C:", u"", u"/C"},
        {Op::DI, u"//srv/sh", u"", u"/srv/sh"},
        {Op::DI, u"//srv/sh/f", u"", u"/srv/sh/f"},
        {Op::DI, u"/a", u"", u"//a"},
        {Op::DI, u"/", u"", u"//"},
        {Op::DI, u"//", u"", u"/"},
        {Op::DI, u"a/b", u"", u"a/b"},
        {Op::FromDI, u"", u"/C/Program Files/x", u"C:/Program Files/x"},
        {Op::FromDI, u"", u"/c/dir", u"c:/dir"},
        {Op::FromDI, u"", u"/C", u"C:"},
        {Op::FromDI, u"", u"/srv/sh", u"//srv/sh"},
        {Op::FromDI, u"", u"/", u"//"},
        {Op::FromDI, u"", u"//a", u"/a"},
        {Op::FromDI, u"", u"//", u"/"},
        {Op::FromDI, u"x", u"./", u""},
        {Op::FromDI, u"", u"../", u".."},
        {Op::FromDI, u"", u"a/b", u"a/b"},
        {Op::FromDI, u"C:/kept", u"http://host/f.pdf", u"!40090"},
        {Op::FromDI, u"C:/kept", u"ftp://host/f.pdf", u"!40090"},
        {Op::FromDI, u"", u"HTTP://x", u"HTTP://x"},

        // Mac forms.
        {Op::CFM, u"", u"", u""},
        {Op::CFM, u"a/b", u"", u":a:b"},
        {Op::CFM, u"../a", u"", u"::a"},
        {Op::CFM, u"..", u"", u"::"},
        {Op::CFM, u"../..", u"", u":::"},
        {Op::CFM, u"a", u"", u"a"},
        {Op::CFM, u"/Volumes/Disk", u"", u"/Volumes/Disk:"},
        {Op::CFM, u"/Volumes/Disk/f", u"", u"/Volumes/Disk:f"},
        {Op::CFM, u"/a/b", u"", u"/:a:b"},
        {Op::CFM, u"/", u"", u"/:"},
        {Op::CFM, u"x/a:b", u"", u":x:a/b"},
        {Op::FromCFM, u"x", u"", u""},
        {Op::FromCFM, u"", u":a:b", u"a/b"},
        {Op::FromCFM, u"", u"::a", u"../a"},
        {Op::FromCFM, u"", u"::", u".."},
        {Op::FromCFM, u"", u":::", u"../.."},
        {Op::FromCFM, u"", u"Disk:a", u"Disk/a"},
        {Op::FromCFM, u"", u"/Volumes/Disk:f", u"/Volumes/Disk/f"},
        {Op::FromCFM, u"", u"/:a:b", u"/a/b"},
        {Op::FromCFM, u"", u":x:a/b", u"x/a:b"},
        {Op::FromCFM, u"", u"a", u"a"},
        {Op::MachO, u"C:/a b/c", u"", u"C:/a b/c"},
        {Op::FromMachO, u"", u"/usr/lib/./x", u"/usr/lib/x"},

        // URLs of absolute paths.
        {Op::URL, u"C:/a b", u"", u"file:///C:/a%20b"},
        {Op::URL, u"//srv/sh", u"", u"file:////srv/sh"},
        {Op::URL, u"C:/x+y/%/a  b", u"", u"file:///C:/x+y/%/a%20%20b"},

        // UNC form of a network path (no system call).
        {Op::UNC, u"//srv/sh/f", u"", u"\\\\srv\\sh\\f"},

        // Leaf and extension.
        {Op::Leaf, u"C:/", u"", u""},
        {Op::HasLeaf, u"C:/", u"", u"false"},
        {Op::Leaf, u"a", u"", u"a"},
        {Op::Leaf, u"C:/dir/f.txt", u"", u"f.txt"},
        {Op::HasLeaf, u"C://", u"", u"false"},
        {Op::HasLeaf, u"//server", u"", u"false"},
        {Op::Leaf, u"//server/share/dir", u"", u"dir"},
        {Op::HasLeaf, u"Volume:", u"", u"false"},
        {Op::Leaf, u"Volume:file", u"", u"file"},
        {Op::Leaf, u"C:a", u"", u"a"},
        {Op::Leaf, u"", u"", u""},
        {Op::Extension, u"x/a.tar.gz", u"", u"gz"},
        {Op::Extension, u".profile", u"", u""},
        {Op::Extension, u"name.", u"", u""},
        {Op::Extension, u"name", u"", u""},
        {Op::Extension, u"C:/x.y/z", u"", u""},
        {Op::LeafWithoutExtension, u"x/a.tar.gz", u"", u"a.tar"},
        {Op::LeafWithoutExtension, u"name.", u"", u"name"},
        {Op::LeafWithoutExtension, u".profile", u"", u".profile"},
        {Op::LeafWithoutExtension, u"name", u"", u"name"},
        {Op::HasExtension, u"name.", u"", u"true"},
        {Op::HasExtension, u"a.b", u"", u"true"},
        {Op::HasExtension, u".profile", u"", u"false"},
        {Op::HasExtension, u"name", u"", u"false"},
        {Op::HasExtension, u"C:/", u"", u"false"},

        // Branch.
        {Op::Branch, u"C:/a/b", u"", u"C:/a"},
        {Op::Branch, u"C:/a", u"", u"C:/"},
        {Op::Branch, u"/a", u"", u"/"},
        {Op::Branch, u"//srv/sh", u"", u"//srv/"},
        {Op::Branch, u"x/a", u"", u"x"},
        {Op::Branch, u"a", u"", u""},
        {Op::Branch, u"C:/", u"", u"C:/"},
        {Op::Branch, u"", u"", u""},
        {Op::Branch, u"a:b", u"", u"a:"},
        {Op::Branch, u"C:/x//a", u"", u"C:/x"},
        {Op::MachOBranch, u"C:/a/b", u"", u"C:/a"},
        {Op::MachOBranch, u"a:b", u"", u""},
        {Op::MachOBranch, u"/a", u"", u"/"},
        {Op::MachOBranch, u"C:/", u"", u"C:/"},
        {Op::HasBranch, u"C:/", u"", u"true"},
        {Op::HasBranch, u"a", u"", u"false"},
        {Op::HasBranch, u"x/a", u"", u"true"},
        {Op::HasBranch, u"", u"", u"false"},
        {Op::HasBranch, u"//server", u"", u"true"},

        // Roots, as the Windows base reads them.
        {Op::RootNameLength, u"C:", u"", u"2"},
        {Op::HasRootDirectory, u"C:", u"", u"false"},
        {Op::LeafStart, u"C:", u"", u"-1"},
        {Op::RelativeStart, u"C:", u"", u"2"},
        {Op::RootName, u"C:/", u"", u"C:"},
        {Op::HasRootDirectory, u"C:/", u"", u"true"},
        {Op::LeafStart, u"C:/dir/f.txt", u"", u"7"},
        {Op::RootNameLength, u"//server/share/dir", u"", u"8"},
        {Op::HasRootDirectory, u"//server/share/dir", u"", u"true"},
        {Op::RelativePath, u"//server/share/dir", u"", u"share/dir"},
        {Op::LeafStart, u"//server/share/dir", u"", u"15"},
        {Op::RootNameLength, u"//server", u"", u"8"},
        {Op::HasRootDirectory, u"//server", u"", u"false"},
        {Op::LeafStart, u"//server", u"", u"-1"},
        {Op::IsRelative, u"//", u"", u"false"},
        {Op::RootNameLength, u"//", u"", u"0"},
        {Op::IsRelative, u"/dir", u"", u"true"},
        {Op::HasRootDirectory, u"/dir", u"", u"true"},
        {Op::IsRelative, u"C:", u"", u"false"},
        {Op::IsRelative, u"a", u"", u"true"},
        {Op::IsRelative, u"", u"", u"true"},
        {Op::RootNameLength, u"Volume:", u"", u"7"},
        {Op::LeafStart, u"Volume:", u"", u"-1"},
        {Op::IsRelative, u"Volume:file", u"", u"true"},
        {Op::LeafStart, u"Volume:file", u"", u"7"},
        {Op::RootName, u"//srv/sh", u"", u"//srv"},
        {Op::RootName, u"Disk:", u"", u"Disk:"},
        {Op::RootName, u"/a", u"", u""},
        {Op::RootDirectory, u"C:/a", u"", u"/"},
        {Op::RootDirectory, u"C:a", u"", u""},
        {Op::RootDirectory, u"/a", u"", u"/"},
        {Op::RootDirectory, u"//srv", u"", u""},
        {Op::RootPath, u"C:/a", u"", u"C:/"},
        {Op::RootPath, u"//srv/sh", u"", u"//srv/"},
        {Op::RootPath, u"/a", u"", u"/"},
        {Op::RootPath, u"a", u"", u""},
        {Op::SetRootPath, u"C:/a/b", u"D:/", u"D:/a/b"},
        {Op::SetRootPath, u"C:/a/b", u"D:", u"D:a/b"},
        {Op::SetRootPath, u"C:/a/b", u"//srv/sh", u"//srv/sh/a/b"},
        {Op::SetRootPath, u"", u"D:", u"D:"},
        {Op::SetRootPath, u"C:/a/b", u"", u"a/b"},
        {Op::SetRootName, u"C:/a", u"D:", u"D:/a"},
        {Op::SetRootName, u"//srv/x", u"E:", u"E:/x"},
        {Op::SetRootName, u"a/b", u"C:", u"C:a/b"},

        // Joining.
        {Op::Join, u"C:/a", u"b", u"C:/a/b"},
        {Op::Join, u"C:/", u"b", u"C:/b"},
        {Op::Join, u"C:/a", u"D:/b", u"!40066"},
        {Op::Join, u"x", u"//srv/sh", u"!40066"},
        {Op::Join, u"C:/x", u"/a", u"C:/x//a"},
        {Op::Join, u"", u"a/b", u"a/b"},
        {Op::Join, u"C:/a", u"", u"C:/a"},
        {Op::Join, u"C:/a/b", u"../c", u"C:/a/c"},

        // Relative paths.
        {Op::RelativePath, u"C:/a/b", u"", u"a/b"},
        {Op::RelativePath, u"//srv/sh/x", u"", u"sh/x"},
        {Op::RelativePath, u"C:", u"", u""},
        {Op::RelativePath, u"/a", u"", u"a"},
        {Op::RelativeFrom, u"C:/a/b/c", u"C:/a/d", u"../b/c"},
        {Op::RelativeFrom, u"C:/a", u"C:/a", u""},
        {Op::RelativeFrom, u"C:/a", u"C:/a/b/c", u"../.."},
        {Op::RelativeFrom, u"C:/A/B", u"c:/a", u"B"},
        {Op::RelativeFrom, u"//srv/sh/x", u"//SRV/sh/y/z", u"../../x"},
        {Op::RelativeFrom, u"/a/b", u"/a", u"b"},
        {Op::RelativeFrom, u"C:/x", u"D:/x", u"!40033"},
        {Op::RelativeFrom, u"a/b", u"C:/a", u"!40067"},
        {Op::RelativeFrom, u"C:/a", u"a/b", u"!40067"},
        {Op::Components, u"C:/a/b", u"", u"2"},
        {Op::Components, u"a/b", u"", u"2"},
        {Op::Components, u"C:/", u"", u"0"},
        {Op::Components, u"", u"", u"0"},
        {Op::Components, u"//srv/sh/x", u"", u"2"},
        {Op::Components, u"/a", u"", u"1"},
        {Op::Components, u"//", u"", u"0"},

        // Replacing the leaf and extension.
        {Op::ReplaceLeaf, u"C:/a", u"b", u"C:/b"},
        {Op::ReplaceLeaf, u"//srv/sh", u"b", u"//srv/b"},
        {Op::ReplaceLeaf, u"/a", u"b", u"/b"},
        {Op::ReplaceLeaf, u"x/a", u"b", u"x/b"},
        {Op::ReplaceLeaf, u"a", u"b", u"b"},
        {Op::ReplaceLeaf, u"C:/", u"b", u"C:/b"},
        {Op::ReplaceLeaf, u"//srv/", u"b", u"//srv/b"},
        {Op::ReplaceLeaf, u"C:/a", u"x\\y", u"C:/x/y"},
        {Op::ReplaceLeaf, u"a", u"./x", u"./x"},
        {Op::ReplaceLeaf, u"C:a", u"b", u"C:b"},
        {Op::ReplaceExtension, u"C:/a.b", u"txt", u"C:/a.txt"},
        {Op::ReplaceExtension, u"name", u"txt", u"name.txt"},
        {Op::ReplaceExtension, u".profile", u"txt", u".profile.txt"},
        {Op::ReplaceExtension, u"name.", u"txt", u"name.txt"},
        {Op::ReplaceExtension, u"a.b", u"", u"a."},
        {Op::ReplaceExtension, u"C:/", u"txt", u"C:/"},
        {Op::ReplaceLeafWithoutExtension, u"C:/a.txt", u"b", u"C:/b.txt"},
        {Op::ReplaceLeafWithoutExtension, u"C:/a", u"b", u"C:/b"},
        {Op::ReplaceLeafWithoutExtension, u"x/name.", u"y", u"x/y."},

        // Prefixes and equality ignore case.
        {Op::StartsWith, u"C:/a/b", u"c:/A", u"true"},
        {Op::StartsWith, u"C:/a/b", u"C:/", u"true"},
        {Op::StartsWith, u"C:/ab", u"C:/a", u"false"},
        {Op::StartsWith, u"C:/a", u"C:/A", u"true"},
        {Op::StartsWith, u"C:/a", u"C:/a/b", u"false"},
        {Op::StartsWith, u"", u"", u"true"},
        {Op::StartsWith, u"a", u"", u"false"},
        {Op::StartsWith, u"//HOST/C$/dir", u"//host/", u"true"},
        {Op::StartsWith, u"//HOSTX/C$", u"//host/", u"false"},
        {Op::Equal, u"C:/Dir/F.txt", u"c:/dir/f.TXT", u"true"},
        {Op::Equal, u"C:/Dir/File", u"c:/dir/FILE", u"true"},
        {Op::Equal, u"C:/a/./b/", u"c:/A/B", u"true"},
        {Op::Equal, u"C:/\u00C4rger/X", u"c:/\u00C4RGER/x", u"true"},
        {Op::Equal, u"C:/a", u"C:/b", u"false"},
        {Op::Equal, u"/a", u"a", u"false"},

        // File names.
        {Op::ValidFileName, u"a:b/c*d", u"-1", u"a_b_c_d"},
        {Op::ValidFileName, u"a:b/c*", u"1", u"a_b/c*"},
        {Op::ValidFileName, u"a:b/c*", u"2", u"a:b_c*"},
        {Op::ValidFileName, u"a:b/c*", u"8", u"a:b_c*"},
        {Op::ValidFileName, u"x\\y?z|<\">:/", u"4", u"x_y_z______"},
        {Op::ValidFileName, u"a:b/c*", u"0", u"a:b/c*"},
    };
    // The function-local static is built once, on first use, and is shared by OperationsTable and
    // FormsReadBackToTheSamePath.
    return cases;
}

TEST_F(PathTest, OperationsTable)
{
    // EXPECT rather than ASSERT, so every row runs even after a failure. The trace names the op by
    // its enum number, together with the path and argument. Both sides are turned into UTF-8 so a
    // mismatch prints readably.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(StandIn::ToUtf8(u"op " + Number(int32_t(c.op)) + u" on \"" + c.path +
                                     u"\" with \"" + c.arg + u"\""));
        EXPECT_EQ(StandIn::ToUtf8(Result(c)), StandIn::ToUtf8(c.expected));
    }
}

TEST_F(PathTest, FailedSetLeavesThePathUnchanged)
{
    // Both changes get inputs that the table shows raise, a URL scheme for the DI setter and a
    // second drive for the join. After each one throws, the path must still read "C:/kept".
    GPathName path = Path(u"C:/kept");
    EXPECT_EQ(ThrownId([&] { path.SetDIPathString(Str(u"http://host/x")); }), 40090);
    EXPECT_EQ(Portable(path), u"C:/kept");
    EXPECT_EQ(ThrownId([&] { path /= Path(u"D:/x"); }), 40066);
    EXPECT_EQ(Portable(path), u"C:/kept");
}

TEST_F(PathTest, EightBitTextIsTakenAsAscii)
{
    // The narrow char constructor reads the text as ASCII and normalises it like UTF-16 input:
    // "./" goes and the trailing '/' is dropped.
    const GPathName path("C:/Dir/./Sub/");
    EXPECT_EQ(Portable(path), u"C:/Dir/Sub");
    // Kept as UTF-16, so that reading never converts the text in place.
    EXPECT_EQ(Text(GPathName("C:/x").GetCrossPlatformString().GetEncodingName()), "UnicodeEncoding");
    // Equality ignores case, so the mixed-case path equals its lower-case spelling.
    EXPECT_EQ(path, Path(u"c:/dir/sub"));
    // The shared empty path is empty, and a path made from "" equals it.
    EXPECT_TRUE(GPathName::cEmptyPathName.IsEmpty());
    EXPECT_EQ(GPathName(""), GPathName::cEmptyPathName);
}

TEST_F(PathTest, EqualPathsFindEachOtherInADictionary)
{
    GDict<GPathName, int32_t> paths;
    paths.Set(Path(u"C:/Program Files/Quorvel"), 1);
    paths.Set(Path(u"//Server/Share/\u00C9t\u00E9"), 2);
    // After normalisation and case folding, this key equals the first, so Set replaces 1 with 3
    // instead of adding a key. The count stays at 2.
    paths.Set(Path(u"c:/program files/QUORVEL/./"), 3);
    EXPECT_EQ(paths.GetCount(), 2) << "the third key equals the first";
    // A third spelling of the first key, differing in case and with a trailing '/', still finds
    // the value 3.
    const int32_t* value = paths.Lookup(Path(u"c:/PROGRAM FILES/quorvel/"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 3);
    value = paths.Lookup(Path(u"//server/SHARE/\u00C9t\u00E9"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 2);
    // A prefix of a stored key is not found, because lookup goes by path equality and not by
    // StartsWith.
    EXPECT_EQ(paths.Lookup(Path(u"C:/Program Files")), nullptr);
}

// Several threads read one path at once (the thread-sanitizer build watches
// that no read changes it).
TEST_F(PathTest, ConcurrentReadsOfOnePath)
{
    const GPathName path("C:/Program Files/Quorvel/Plug-Ins/Export.pdf");
    // Caching stays on for this path for the whole test, so the readers run against the cached
    // state.
    const GPathNameCacheEnabler caching(path);
    std::vector<std::thread> readers;
    // Each thread writes only its own slot, so no int is shared between writers. Each thread does
    // 200 rounds of four checks, and every wrong read adds one.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&path, &mismatches, t] {
            for (int i = 0; i < 200; ++i) {
                mismatches[t] += UnitsOf(path.GetLeaf()) != u"Export.pdf";
                mismatches[t] += Portable(path.GetBranch()) != u"C:/Program Files/Quorvel/Plug-Ins";
                mismatches[t] += path.GetNumberOfComponents() != 4;
                // The prefix is given in lower case, so this also uses the case-insensitive
                // StartsWith.
                mismatches[t] += !path.StartsWith(GPathName("c:/program files"));
            }
        });
    }
    // The joins come before the counts are read, so every thread's writes are finished.
    for (std::thread& reader : readers)
        reader.join();
    for (int count : mismatches)
        EXPECT_EQ(count, 0);
}

// Every text of up to four components from a set that mixes removals with
// what reads as a root: normalising keeps how the root reads (a relative text
// stays relative), and normalising again changes nothing.
TEST_F(PathTest, NormalisingKeepsTheRootAndIsStable)
{
    // The parts are the empty text, the removals "." and "..", a plain name, and fragments that
    // can read as a drive, a volume name or a root.
    const std::u16string parts[] = {u"", u".", u"..", u"a", u"C:", u":", u"b:", u"C:."};
    std::vector<std::u16string> texts = {u""};
    // Texts are built breadth-first. [from, to) marks the texts of the previous length. Length 1
    // takes each part as it is, and each later length appends "/part" to every text of the
    // previous length. That makes 1 + 8 + 64 + 512 + 4096 = 4681 texts, counting the initial "".
    for (size_t from = 0, length = 1; length <= 4; ++length) {
        const size_t to = texts.size();
        for (size_t i = from; i < to; ++i)
            for (const std::u16string& part : parts)
                texts.push_back(length == 1 ? part : texts[i] + u'/' + part);
        from = to;
    }
    int failures = 0;
    for (const std::u16string& text : texts) {
        const GPathName path = Path(text);
        const std::u16string normal = Portable(path);
        // Stability means the normal text normalises to itself.
        const bool stable = Portable(Path(normal)) == normal;
        // sameRoot compares how the root reads before and after normalising. baseAgrees checks
        // that the probe's root-name length and root flags match that reading of the normal text.
        const PathRootReading root = PathRootReading::Of(normal);
        const bool sameRoot = root == PathRootReading::Of(text);
        const PathProbe probe(path);
        const bool baseAgrees = probe.GetRootNameLength() == root.nameLength && probe.HasRootName() == root.hasName &&
                                probe.HasRootDirectory() == root.hasDirectory;
        if (!stable || !sameRoot || !baseAgrees) {
            ADD_FAILURE() << '"' << StandIn::ToUtf8(text) << "\" gives \"" << StandIn::ToUtf8(normal) << '"'
                          << (stable ? "" : ", not stable") << (sameRoot ? "" : ", another root");
            // Reporting stops after 20 failures to keep the output short.
            if (++failures == 20)
                return;
        }
    }
}

// Normalising twice changes nothing, and every text form read back gives the
// same path.
TEST_F(PathTest, FormsReadBackToTheSamePath)
{
    for (const Case& c : Cases()) {
        // The table's other path texts use '/' only. A backslash in the portable text would be
        // read as a separator on the way back from the Windows form, so such rows are skipped.
        if (c.path.find(u'\\') != std::u16string::npos)
            continue;  // a backslash is a separator in the Windows form
        GPathName path = Path(c.path);
        SCOPED_TRACE(StandIn::ToUtf8(c.path));
        // Building a path from its own cross-platform string must give the same portable text.
        EXPECT_EQ(Portable(GPathName(path.GetCrossPlatformString())), Portable(path));
        // back is reused for both forms. The Mach-O check expects SetMachOPathString to replace
        // whatever the Windows read left.
        GPathName back;
        back.SetWin32PathString(path.GetWin32PathString());
        EXPECT_EQ(Portable(back), Portable(path));
        back.SetMachOPathString(path.GetMachOPathString());
        EXPECT_EQ(Portable(back), Portable(path));
    }
}

}  // namespace
