// Paths as the Win32 calls see them: the long-path prefixes, files beyond
// MAX_PATH in the sandbox, this computer's administrative shares, network
// drives, the device-independent form, POSIX paths through their Windows
// form, and URLs from the current folder.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PWin32SystemException.h"
#include "PathTestSupport.h"
#include "StandIn.h"
#include "TestSandbox.h"

namespace {

// The text as the zero-terminated UTF-16 units a Win32 call takes.
std::u16string Wide(const GString& text)
{
    // Gives the UTF-16 units of the text, so results compare directly with u"" literals.
    return UnitsOf(text);
}

std::string ReadPosix(const std::string& posix)
{
    // Reads the whole file in binary mode through POSIX, bypassing the Win32 layer; if nothing can
    // be read the result is an empty string.
    std::ifstream in(posix, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WritePosix(const std::string& posix, const std::string& text)
{
    // Makes the parent folders first, so a write to a new nested path does not fail silently.
    std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
    std::ofstream(posix, std::ios::binary) << text;
}

bool WriteThroughWin32(const std::u16string& path, const std::string& text)
{
    // CREATE_NEW fails when the file exists, so the helper only ever makes a new file; no sharing
    // is granted while it writes.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
    // True only when the write call succeeded and every byte was written.
    return ok && written == text.size();
}

std::string ReadThroughWin32(const std::u16string& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<not opened: " + std::to_string(GetLastError()) + ">";
    char buffer[256];
    DWORD read = 0;
    // One read of at most 256 bytes is enough for the short test texts; the result of ReadFile is
    // not checked, and a failed read leaves read at 0, which gives an empty string.
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

class Win32PathTest : public PathTest {
protected:
    void SetUp() override
    {
        PathTest::SetUp();
        // Each test gets its own projects folder, which N: and \\fileserver\projects both lead to.
        projects_ = TestSandboxRoot() + "/servers/projects";
        std::filesystem::create_directories(projects_);
        setenv("STANDIN_HOST", "build-host.example.org", 1);  // computer name BUILD-HOST
        const std::string drives = "N:=\\\\fileserver\\projects=>" + projects_;
        setenv("STANDIN_NETDRIVES", drives.c_str(), 1);
    }

    std::string projects_;
};

TEST_F(Win32PathTest, LongPathPrefixFromTheBoundary)
{
    // C:/ and names up to 246 or 247 units in all.
    const std::u16string name(239, u'n');
    const GPathName short246 = Path(u"C:/" + name + u"/abc");
    const GPathName long247 = Path(u"C:/" + name + u"/abcd");
    ASSERT_EQ(short246.GetWin32PathString().GetLength(), 246);
    ASSERT_EQ(long247.GetWin32PathString().GetLength(), 247);
    EXPECT_EQ(Wide(short246.GetWin32APIPathString()), u"C:\\" + name + u"\\abc");
    EXPECT_EQ(Wide(long247.GetWin32APIPathString()), u"\\\\?\\C:\\" + name + u"\\abcd");

    // A network path loses one of its two backslashes to "\\?\UNC".
    const std::u16string server(239, u's');
    // "\\" is 2 units, the server 239 and "\sh\a" 5, giving 246; the prefixed form replaces the
    // leading "\\" with "\\?\UNC\".
    const GPathName unc246 = Path(u"//" + server + u"/sh/a");
    const GPathName unc247 = Path(u"//" + server + u"/sh/ab");
    ASSERT_EQ(unc246.GetWin32PathString().GetLength(), 246);
    ASSERT_EQ(unc247.GetWin32PathString().GetLength(), 247);
    EXPECT_EQ(Wide(unc246.GetWin32APIPathString()), u"\\\\" + server + u"\\sh\\a");
    EXPECT_EQ(Wide(unc247.GetWin32APIPathString()), u"\\\\?\\UNC\\" + server + u"\\sh\\ab");

    // Both prefixed forms read back to the same path.
    for (const GPathName& path : {long247, unc247}) {
        GPathName back;
        // SetWin32PathString accepts both prefixed forms and drops the prefix.
        back.SetWin32PathString(path.GetWin32APIPathString());
        EXPECT_EQ(Portable(back), Portable(path));
    }
    // The empty path reaches Win32 as the current folder ".".
    EXPECT_EQ(Wide(GPathName().GetWin32APIPathString()), u".");
}

// The long form is passed on as it stands, so what Windows takes off a plain
// path is taken off before the prefix: the ".." a path keeps above its root,
// runs of separators, trailing dots and blanks of names. A path short enough
// for the plain form keeps its text.
TEST_F(Win32PathTest, TheLongFormIsWrittenAsWindowsCleansThePlainForm)
{
    const std::u16string name(240, u'n');
    const std::u16string server(239, u's');
    const struct {
        std::u16string portable;
        std::u16string api;
    } cases[] = {
        {u"C:/../x", u"C:\\..\\x"},
        {u"C:/" + name + u"/abcd", u"\\\\?\\C:\\" + name + u"\\abcd"},
        {u"C:/../" + name + u"/abcd", u"\\\\?\\C:\\" + name + u"\\abcd"},
        {u"C:/../../" + name + u"/abcd", u"\\\\?\\C:\\" + name + u"\\abcd"},
        {u"C:/a//" + name + u"/abcd", u"\\\\?\\C:\\a\\" + name + u"\\abcd"},
        {u"C:/" + name + u"/x. . /abcd. ", u"\\\\?\\C:\\" + name + u"\\x\\abcd"},
        {u"//" + server + u"/sh//abc", u"\\\\?\\UNC\\" + server + u"\\sh\\abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wide(Path(c.portable).GetWin32APIPathString()), c.api) << c.portable.size();
}

// Folders made one by one through their API paths, down to a file whose path
// is longer than MAX_PATH: the prefixed form opens it, the plain form fails.
GPathName MakeDeepFile(const GPathName& top, const std::string& text)
{
    // Starting from C:/deep, 7 units, each level adds "\" and 60 letters: 7, 68, 129, 190, 251,
    // 312, so levels a to e are made, and the leaf makes the file path 326 units long.
    GPathName folder = top;
    // The result for the top folder is not checked, so it may already exist.
    CreateDirectoryW(Wide(folder.GetWin32APIPathString()).c_str(), nullptr);
    for (char16_t letter = u'a'; folder.GetWin32PathString().GetLength() < 280; ++letter) {
        folder /= Path(std::u16string(60, letter));
        EXPECT_TRUE(CreateDirectoryW(Wide(folder.GetWin32APIPathString()).c_str(), nullptr))
            << GetLastError();
    }
    const GPathName file = folder / Path(u"Leaf File.txt");
    EXPECT_TRUE(WriteThroughWin32(Wide(file.GetWin32APIPathString()), text)) << GetLastError();
    return file;
}

TEST_F(Win32PathTest, PathBeyondMaxPathOpensInItsPrefixedForm)
{
    const GPathName file = MakeDeepFile(Path(u"C:/deep"), "deep text");
    ASSERT_GT(file.GetWin32PathString().GetLength(), MAX_PATH);
    const std::u16string prefixed = Wide(file.GetWin32APIPathString());
    ASSERT_EQ(prefixed.substr(0, 7), u"\\\\?\\C:\\");
    EXPECT_EQ(ReadThroughWin32(prefixed), "deep text");

    const std::u16string plain = Wide(file.GetWin32PathString());
    // The same path without the prefix is refused with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(plain.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(GetFileAttributesW(prefixed.c_str()), INVALID_FILE_ATTRIBUTES);

    // The file lies where drive C: puts it in the sandbox.
    std::string posix = StandIn::DriveCFolder() + "/deep";
    // Rebuilds the same five folders on the POSIX side: "/deep" is 5 bytes, and each step adds 61,
    // from 5 to 310, which stops after e just as MakeDeepFile did.
    for (char letter = 'a'; posix.size() < StandIn::DriveCFolder().size() + 270; ++letter)
        posix += "/" + std::string(60, letter);
    EXPECT_EQ(ReadPosix(posix + "/Leaf File.txt"), "deep text");
}

TEST_F(Win32PathTest, NetworkPathBeyondMaxPathOpensInItsPrefixedForm)
{
    const GPathName file = MakeDeepFile(Path(u"//fileserver/projects/deep"), "on the share");
    const std::u16string prefixed = Wide(file.GetWin32APIPathString());
    // 30 units cover "\\?\UNC\" (8), "fileserver" (10), "\projects\" (10) and "de" (2).
    ASSERT_EQ(prefixed.substr(0, 30), u"\\\\?\\UNC\\fileserver\\projects\\de");
    EXPECT_EQ(ReadThroughWin32(prefixed), "on the share");
    std::string posix;
    // The prefixed UNC form must map back to the sandbox folder behind the share; 6 is the length
    // of "/deep/".
    ASSERT_TRUE(StandIn::ToPosixPath(prefixed, posix));
    EXPECT_EQ(posix.substr(0, projects_.size() + 6), projects_ + "/deep/");
    EXPECT_EQ(ReadPosix(posix), "on the share");
}

TEST_F(Win32PathTest, FixedDrivesGoThroughThisComputersAdministrativeShares)
{
    // Each fixed letter becomes this computer's administrative share, keeping the letter's case
    // (c: gives c$); Z: is treated the same way.
    EXPECT_EQ(Wide(Path(u"C:/dir/f.txt").GetUNCPathString()), u"\\\\BUILD-HOST\\C$\\dir\\f.txt");
    EXPECT_EQ(Wide(Path(u"c:").GetUNCPathString()), u"\\\\BUILD-HOST\\c$");
    EXPECT_EQ(Wide(Path(u"Z:/usr/share").GetUNCPathString()), u"\\\\BUILD-HOST\\Z$\\usr\\share");

    // The share opens the same file as the drive.
    WritePosix(StandIn::DriveCFolder() + "/shared/f.txt", "through the share");
    const GString unc = Path(u"C:/shared/f.txt").GetUNCPathString();
    // The share and the drive must lead to the same file on disk, not just produce matching text.
    EXPECT_EQ(ReadThroughWin32(Wide(unc)), "through the share");
    EXPECT_EQ(ReadThroughWin32(u"\\\\OTHER-HOST\\C$\\shared\\f.txt"), "<not opened: 53>")
        << "another computer's administrative share is not this one's drive";

    GPathName path;
    // SetUNCPathString turns this computer's administrative share back into the drive letter.
    path.SetUNCPathString(unc);
    EXPECT_EQ(Portable(path), u"C:/shared/f.txt");
}

TEST_F(Win32PathTest, OnlyThisComputersAdministrativeSharesBecomeDrives)
{
    const struct {
        std::u16string unc;
        std::u16string portable;
    } cases[] = {
        {u"\\\\BUILD-HOST\\C$\\dir", u"C:/dir"},
        {u"\\\\build-host\\c$\\Dir\\F.txt", u"c:/Dir/F.txt"},
        {u"\\\\BUILD-HOST\\D$", u"D:"},
        {u"//BUILD-HOST/C$/dir", u"C:/dir"},
        {u"\\\\OTHER\\C$\\dir", u"//OTHER/C$/dir"},
        {u"\\\\BUILD-HOSTX\\C$\\dir", u"//BUILD-HOSTX/C$/dir"},
        {u"\\\\build-host.example.org\\C$\\dir", u"//build-host.example.org/C$/dir"},
        {u"\\\\BUILD-HOST\\share\\x", u"//BUILD-HOST/share/x"},
        {u"\\\\BUILD-HOST\\C$x\\y", u"//BUILD-HOST/C$x/y"},
        {u"\\\\BUILD-HOST\\1$\\y", u"//BUILD-HOST/1$/y"},
        {u"\\\\BUILD-HOST", u"//BUILD-HOST"},
        {u"C:\\local\\x", u"C:/local/x"},
    };
    // Only a host equal to this computer's name, compared without case, with a share of one letter
    // and "$", becomes a drive; longer names, the full domain name, other shares and a bare host
    // keep the UNC form, and forward slashes are accepted.
    for (const auto& c : cases) {
        GPathName path;
        path.SetUNCPathString(Str(c.unc));
        EXPECT_EQ(StandIn::ToUtf8(Portable(path)), StandIn::ToUtf8(c.portable))
            << StandIn::ToUtf8(c.unc);
    }

    // Another computer name: the same texts keep their UNC form.
    setenv("STANDIN_HOST", "other", 1);
    GPathName path;
    path.SetUNCPathString(Str(u"\\\\BUILD-HOST\\C$\\dir"));
    EXPECT_EQ(Portable(path), u"//BUILD-HOST/C$/dir");
    path.SetUNCPathString(Str(u"\\\\OTHER\\C$\\dir"));
    EXPECT_EQ(Portable(path), u"C:/dir");
}

TEST_F(Win32PathTest, NetworkDrivesAnswerWithTheirUniversalNames)
{
    EXPECT_EQ(Wide(Path(u"N:/docs/plan.txt").GetUNCPathString()),
              u"\\\\fileserver\\projects\\docs\\plan.txt");
    // A bare mapped letter gives the share's name with no trailing separator.
    EXPECT_EQ(Wide(Path(u"n:").GetUNCPathString()), u"\\\\fileserver\\projects");
    EXPECT_EQ(Wide(Path(u"//fileserver/projects/x").GetUNCPathString()),
              u"\\\\fileserver\\projects\\x");

    // The universal name opens the file the drive holds.
    WritePosix(projects_ + "/docs/plan.txt", "plan");
    const GString unc = Path(u"N:/docs/plan.txt").GetUNCPathString();
    EXPECT_EQ(ReadThroughWin32(Wide(unc)), "plan");
    GPathName back;
    back.SetUNCPathString(unc);
    // Read back, the universal name stays in UNC form; it does not become N: again.
    EXPECT_EQ(Portable(back), u"//fileserver/projects/docs/plan.txt");
}

TEST_F(Win32PathTest, DrivesWithoutAUniversalNameThrowTheSystemError)
{
    // An unmapped letter, a relative path and a path rooted without a drive all lack a universal
    // name.
    for (const char16_t* portable : {u"Q:/x", u"relative/x", u"/rooted"}) {
        SCOPED_TRACE(StandIn::ToUtf8(portable));
        try {
            Path(portable).GetUNCPathString();
            ADD_FAILURE() << "no exception";
        } catch (const PWin32SystemException& e) {
            EXPECT_EQ(e.GetExceptionID(), 40073);
            EXPECT_EQ(e.GetSystemErrorCode(), int32_t(ERROR_NOT_CONNECTED));
        }
    }
}

TEST_F(Win32PathTest, DeviceIndependentFormsRoundTrip)
{
    const std::u16string paths[] = {
        u"C:/x/y", u"c:/Program Files/a b.pdf", u"C:", u"//srv/sh/f", u"//srv", u"",
        u"..", u"../x", u"a/b", u"/a", u"/", u"//", u"Z:/usr/share/doc",
    };
    for (const std::u16string& portable : paths) {
        const GPathName path = Path(portable);
        // back starts from another path, so the check fails if SetDIPathString keeps anything of
        // what was there before, the empty path included.
        GPathName back("C:/previous");
        back.SetDIPathString(path.GetDIPathString());
        EXPECT_EQ(StandIn::ToUtf8(Portable(back)), StandIn::ToUtf8(Portable(path)));
    }
    // These device-independent strings must come back unchanged after one set and get.
    const std::u16string specs[] = {
        u"/C/x/y", u"/srv/sh/f", u"./", u"../", u"//a", u"//", u"/Z/usr", u"a/b",
    };
    for (const std::u16string& di : specs) {
        GPathName path;
        path.SetDIPathString(Str(di));
        EXPECT_EQ(StandIn::ToUtf8(UnitsOf(path.GetDIPathString())), StandIn::ToUtf8(di));
    }
}

// A POSIX path reaches the Windows calls as its C: or Z: form (or the form of
// the network drive it lies on) and comes back as the same POSIX path.
TEST_F(Win32PathTest, PosixPathsRoundTripThroughTheWindowsForm)
{
    const std::string drive = StandIn::DriveCFolder();
    std::string deep = drive + "/Users/Deep";
    while (deep.size() < drive.size() + 300)
        deep += "/folder with a r\xC3\xA9sum\xC3\xA9 of some length";
    const struct {
        std::string posix;
        std::u16string root;
    } cases[] = {
        {drive + "/Users/Shared Docs/R\xC3\xA9sum\xC3\xA9.txt", u"C:\\"},
        {"/usr/share/doc/README", u"Z:\\"},
        {"/", u"Z:\\"},
        {TestSandboxRoot() + "/outside drive c/x", u"Z:\\"},
        {projects_ + "/docs/plan.txt", u"N:\\"},
        {deep + "/leaf.txt", u"\\\\?\\C:\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posix);
        GPathName path;
        path.SetWin32PathString(Str(StandIn::ToWindowsPath(c.posix)));
        EXPECT_FALSE(path.IsRelative());
        const std::u16string api = Wide(path.GetWin32APIPathString());
        // Only the root is checked: the POSIX location decides between C:, Z:, the N: share and
        // the prefixed C: form, and a sandbox folder outside drive C goes to Z:.
        EXPECT_EQ(api.substr(0, c.root.size()), c.root);
        std::string posix;
        ASSERT_TRUE(StandIn::ToPosixPath(api, posix));
        EXPECT_EQ(posix, c.posix);
    }
}

TEST_F(Win32PathTest, URLsOfRelativePathsStartAtTheCurrentFolder)
{
    const std::string folder = StandIn::DriveCFolder() + "/Work Folder";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    // The empty path gives the current folder itself, with the space encoded as %20.
    EXPECT_EQ(UnitsOf(GPathName().GetURLPathString()), u"file:///C:/Work%20Folder");
    EXPECT_EQ(UnitsOf(Path(u"sub dir/a.pdf").GetURLPathString()),
              u"file:///C:/Work%20Folder/sub%20dir/a.pdf");
    // A path rooted without a drive is appended to the current folder, and its leading separator
    // is kept, which gives the double slash.
    EXPECT_EQ(UnitsOf(Path(u"/a").GetURLPathString()), u"file:///C:/Work%20Folder//a");
    // ".." climbs above the current folder before the URL is formed.
    EXPECT_EQ(UnitsOf(Path(u"../up").GetURLPathString()), u"file:///C:/up");
    ASSERT_EQ(chdir("/usr"), 0);
    // After chdir("/usr") the current folder is on Z:, and a path with its own drive letter
    // ignores the current folder.
    EXPECT_EQ(UnitsOf(Path(u"share").GetURLPathString()), u"file:///Z:/usr/share");
    EXPECT_EQ(UnitsOf(Path(u"D:/abs").GetURLPathString()), u"file:///D:/abs");
}

}  // namespace
