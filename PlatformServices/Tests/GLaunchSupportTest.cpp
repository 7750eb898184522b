// Shell launching against the stand-in: programs are the probe program, which
// reports the argument vector it was started with; documents and web
// addresses land in the shell's ledger.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../StandIns/WinApi/Tests/ProcessCreationTestSupport.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GFileSystemBase.h"
#include "GLaunchSupport.h"
#include "GUTF8Encoding.h"
#include "PWin32FileSystemImp.h"
#include "PathTestSupport.h"
#include "StandInRegistry.h"
#include "StandInShell.h"

using namespace ProcessCreationTests;

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;

// Builds a GString from UTF-8 bytes; Utf8Of turns one back into bytes.
GString Utf8(const std::string& text)
{
    return GString(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()),
                   GUTF8Encoding::GetInstance(), true);
}

std::string Utf8Of(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

GPathName PathOf(const std::string& portable)
{
    return GPathName(Utf8(portable));
}

// Creates the parent folders first, then writes the text.
void WriteFile(const std::string& posix, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(posix).parent_path());
    std::ofstream(posix) << text;
}

class LaunchSupport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        // The probe answers as the file browser at this path, and is installed once more at its
        // default place.
        ASSERT_TRUE(InstallProbe(StandIn::DriveCFolder() + "/Windows/explorer.exe"));
        ASSERT_TRUE(InstallProbe());
        SetMode(nullptr);
        mReport = ReportPath();
        // A file and a folder, both with spaces in their names, serve as the paths the tests hand
        // over.
        WriteFile(StandIn::DriveCFolder() + "/Work/a file.txt", "text");
        std::filesystem::create_directories(StandIn::DriveCFolder() + "/Work/sub dir");
    }
    void TearDown() override { GBasicFrameworkCoreLayer::Finalize(); }

    // The argument vector the browser was started with (after the program).
    std::vector<std::string> BrowserArguments(const GPathName& path)
    {
        // Each launch gets a report path of its own before the browser is started.
        mReport = ReportPath();
        GLaunchSupport::OpenInFileBrowser(path);
        const ProcessProbeReport report = WaitForProcessProbeReport(mReport);
        EXPECT_TRUE(report.found);
        EXPECT_EQ(report.program, "C:\\Windows\\explorer.exe");
        return report.arguments;
    }

    std::string mReport;
};

TEST_F(LaunchSupport, RelativePathsRaiseInvalidPathWithNothingStartedOrRecorded)
{
    const GPathName relative = PathOf("Work/a file.txt");
    const GPathName absolute = PathOf("C:/Tools/Probe.exe");
    GPathName application;
    // Every call taking a path raises 40068 for a relative one before anything is started or
    // recorded, while the try-form returns false instead.
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::GetDisplayName(relative); }), 40068);
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::GetDefaultApplicationFor(relative, application); }), 40068);
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::OpenInDefaultApplication(relative); }), 40068);
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::OpenInFileBrowser(relative); }), 40068);
    EXPECT_FALSE(GLaunchSupport::TryOpenInFileBrowser(relative));
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::LaunchApplication(PathOf("Tools/Probe.exe"), true); }), 40068);
    // OpenInApplication refuses a relative document and a relative application alike.
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::OpenInApplication(relative, absolute); }), 40068);
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::OpenInApplication(PathOf("C:/Work/a file.txt"), PathOf("Probe.exe")); }),
              40068);
    // Nothing reached process creation or the shell, and the probe wrote no report.
    EXPECT_FALSE(StandIn::LastCreateProcessCall().made);
    EXPECT_TRUE(StandIn::ShellExecuteLedger().empty());
    EXPECT_FALSE(std::filesystem::exists(mReport));
}

TEST_F(LaunchSupport, EachPathArrivesAsExactlyOneArgument)
{
    // A file is passed as "/select," joined to its backslashed path, and a folder or the root as
    // the path alone. The spaces stay inside the one argument.
    const struct {
        std::string path;
        std::vector<std::string> arguments;
    } cases[] = {
        {"C:/Work/a file.txt", {"/select,C:\\Work\\a file.txt"}},
        {"C:/Work/sub dir", {"C:\\Work\\sub dir"}},
        {"C:/", {"C:\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(BrowserArguments(PathOf(c.path)), c.arguments);
    }
    mReport = ReportPath();
    // The try-form returns true when the browser starts.
    EXPECT_TRUE(GLaunchSupport::TryOpenInFileBrowser(PathOf("C:/Work/sub dir")));
    EXPECT_TRUE(WaitForProcessProbeReport(mReport).found);
}

TEST_F(LaunchSupport, AMissingPathToBrowseRaisesNotFound)
{
    // A missing path raises 40010, the try-form gives false, and nothing is started.
    EXPECT_EQ(ThrownId([] { GLaunchSupport::OpenInFileBrowser(PathOf("C:/Work/missing")); }), 40010);
    EXPECT_FALSE(GLaunchSupport::TryOpenInFileBrowser(PathOf("C:/Work/missing")));
    EXPECT_FALSE(StandIn::LastCreateProcessCall().made);
}

TEST_F(LaunchSupport, AnAliasIsReplacedByItsTarget)
{
    // The alias points at sub dir, and both the browser and the display name get that target.
    const GPathName alias = GFileSystem::CreateAlias(PathOf("C:/Work/shortcut.lnk"), PathOf("C:/Work/sub dir"), GString());
    ASSERT_TRUE(GFileSystem::IsAlias(alias));
    EXPECT_EQ(BrowserArguments(alias), std::vector<std::string>{"C:\\Work\\sub dir"});
    EXPECT_EQ(Utf8Of(GLaunchSupport::GetDisplayName(alias)), "sub dir");
}

TEST_F(LaunchSupport, LaunchWithWaitReturnsAfterTheProgramEnded)
{
    // With wait set, the call returns only once the probe has ended.
    GLaunchSupport::LaunchApplication(PathOf("C:/Tools/Probe.exe"), true);
    // The probe writes its report before it ends: it is there without waiting.
    ASSERT_TRUE(std::filesystem::exists(mReport));
    const ProcessProbeReport report = WaitForProcessProbeReport(mReport);
    // The program is named only as the application name, with no command line.
    EXPECT_TRUE(report.arguments.empty()) << "no command line of arguments";
    EXPECT_FALSE(StandIn::LastCreateProcessCall().hasCommandLine);
    EXPECT_EQ(StandIn::LastCreateProcessCall().applicationName, u"C:\\Tools\\Probe.exe");
}

TEST_F(LaunchSupport, SomethingThatIsNoApplicationIsNotLaunched)
{
    // A text file is refused as an application with 40053, whether it is launched or used to open
    // a document.
    EXPECT_EQ(ThrownId([] { GLaunchSupport::LaunchApplication(PathOf("C:/Work/a file.txt"), false); }), 40053);
    EXPECT_EQ(ThrownId([] {
                  GLaunchSupport::OpenInApplication(PathOf("C:/Tools/Probe.exe"), PathOf("C:/Work/a file.txt"));
              }),
              40053);
    EXPECT_FALSE(StandIn::LastCreateProcessCall().made);
}

TEST_F(LaunchSupport, OpenInApplicationHandsTheDocumentAsOneArgument)
{
    GLaunchSupport::OpenInApplication(PathOf("C:/Work/a file.txt"), PathOf("C:/Tools/Probe.exe"));
    const ProcessProbeReport report = WaitForProcessProbeReport(mReport);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.arguments, std::vector<std::string>{"C:\\Work\\a file.txt"});
    // The command line quotes the program and the document, with two spaces between them.
    EXPECT_EQ(StandIn::LastCreateProcessCall().commandLine, u"\"C:\\Tools\\Probe.exe\"  \"C:\\Work\\a file.txt\"");
}

TEST_F(LaunchSupport, TheDefaultApplicationComesFromTheAssociation)
{
    // The extension names a class whose open command quotes the program and then "%1".
    ASSERT_TRUE(StandIn::ImportRegistryText("[HKEY_CLASSES_ROOT\\.qvx]\n"
                                            "@=\"Quorvel.Sample\"\n"
                                            "[HKEY_CLASSES_ROOT\\Quorvel.Sample\\shell\\open\\command]\n"
                                            "@=\"\\\"C:\\\\Program Files\\\\Viewer\\\\viewer.exe\\\" \\\"%1\\\"\"\n"));
    WriteFile(StandIn::DriveCFolder() + "/Work/report.qvx", "q");
    WriteFile(StandIn::DriveCFolder() + "/Work/report.zzq", "z");
    GPathName application;
    GLaunchSupport::GetDefaultApplicationFor(PathOf("C:/Work/report.qvx"), application);
    // The program's path is taken from that command, without the quotes or the document argument.
    EXPECT_EQ(Utf8Of(application.GetCrossPlatformString()), "C:/Program Files/Viewer/viewer.exe");
    // No association, and no document: shell answers of 31 and 2.
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::GetDefaultApplicationFor(PathOf("C:/Work/report.zzq"), application); }),
              40072);
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::GetDefaultApplicationFor(PathOf("C:/Work/gone.qvx"), application); }),
              40072);
}

// A program whose path does not fit the shell's answer is never taken as the
// part that fits, even where that part names another program.
TEST_F(LaunchSupport, ADefaultApplicationTooLongForTheShellIsAnErrorNotAnotherProgram)
{
    // The program's path comes to 3 + 5 + 240 + 1 + 17 = 266 characters, and a shorter prefix of
    // it, ending in viewer.exe, also exists as a file.
    const std::string folder(240, 'v');
    ASSERT_TRUE(StandIn::ImportRegistryText("[HKEY_CLASSES_ROOT\\.qvx]\n"
                                            "@=\"Quorvel.Sample\"\n"
                                            "[HKEY_CLASSES_ROOT\\Quorvel.Sample\\shell\\open\\command]\n"
                                            "@=\"\\\"C:\\\\Apps\\\\" + folder +
                                            "\\\\viewer.exe_v2.exe\\\" \\\"%1\\\"\"\n"));
    WriteFile(StandIn::DriveCFolder() + "/Apps/" + folder + "/viewer.exe_v2.exe", "new");
    WriteFile(StandIn::DriveCFolder() + "/Apps/" + folder + "/viewer.exe", "old");
    WriteFile(StandIn::DriveCFolder() + "/Work/report.qvx", "q");
    // On failure, application keeps the value it had before the call.
    GPathName application = PathOf("C:/Before/unchanged.exe");
    EXPECT_EQ(ThrownId([&] { GLaunchSupport::GetDefaultApplicationFor(PathOf("C:/Work/report.qvx"), application); }),
              40072);
    EXPECT_EQ(Utf8Of(application.GetCrossPlatformString()), "C:/Before/unchanged.exe");
}

TEST_F(LaunchSupport, DocumentsAndAddressesReachTheShellWithTheirExactArguments)
{
    // A document is opened through the shell.
    GLaunchSupport::OpenInDefaultApplication(PathOf("C:/Work/a file.txt"));
    GLaunchSupport::OpenURLInDefaultWebBrowser(Utf8("https://example.com/a b?q=1&r=\xc3\xa9#top"));
    // A missing document still reaches the shell, which answers 2, and the call raises 40072.
    EXPECT_EQ(ThrownId([] { GLaunchSupport::OpenInDefaultApplication(PathOf("C:/Work/gone.txt")); }), 40072);
    const std::vector<StandIn::ShellExecuteRecord> ledger = StandIn::ShellExecuteLedger();
    ASSERT_EQ(ledger.size(), 3u);
    // Documents are opened with the desktop as owner and addresses with no owner; neither passes
    // parameters or a directory.
    EXPECT_EQ(ledger[0].owner, "desktop");
    EXPECT_EQ(ledger[0].verb, std::u16string(u"open"));
    EXPECT_EQ(ledger[0].file, std::u16string(u"C:\\Work\\a file.txt"));
    EXPECT_FALSE(ledger[0].parameters);
    EXPECT_FALSE(ledger[0].directory);
    EXPECT_EQ(ledger[0].showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(ledger[1].owner, "none");
    EXPECT_EQ(ledger[1].verb, std::u16string(u"open"));
    // The address arrives as UTF-16 with nothing escaped: the space and the é stay as they are.
    EXPECT_EQ(ledger[1].file, std::u16string(u"https://example.com/a b?q=1&r=\u00e9#top"));
    EXPECT_FALSE(ledger[1].parameters);
    EXPECT_FALSE(ledger[1].directory);
    EXPECT_EQ(ledger[1].showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(ledger[2].file, std::u16string(u"C:\\Work\\gone.txt"));
    EXPECT_EQ(ledger[2].answer, 2) << "the shell's answer for a missing document";
}

TEST_F(LaunchSupport, OnlyAbsoluteWebAddressesReachTheShell)
{
    // Only http and https, in any letter case, followed by // and a host are accepted. Other
    // schemes, drive and bare paths, a missing or empty host, backslashes, control characters, a
    // leading space and the empty string are refused.
    const struct {
        const char* address;
        bool accepted;
    } cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.com/path?q=1#f", true},
        {"https://user@host.example/", true},
        {"http://127.0.0.1:8080/", true},
        {"file:///C:/Windows/notepad.exe", false},
        {"C:\\Windows\\notepad.exe", false},
        {"C:/Tools/Probe.exe", false},
        {"calc.exe", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"http:example.com", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https://\\\\server\\share", false},
        {"http://exa\nmple.com", false},
        {"http://example.com/\x7f", false},
        {" http://example.com", false},
        {"", false},
    };
    // Counts the ledger entries the accepted cases so far should have made.
    size_t recorded = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const int32_t thrown = ThrownId([&] { GLaunchSupport::OpenURLInDefaultWebBrowser(Utf8(c.address)); });
        // ThrownId gives 0 when nothing is thrown, and a refused address raises 40072.
        EXPECT_EQ(thrown, c.accepted ? 0 : 40072);
        recorded += c.accepted ? 1 : 0;
        // A refused address never adds a ledger entry.
        EXPECT_EQ(StandIn::ShellExecuteLedger().size(), recorded) << "refused before the shell";
    }
    // No address starts a process directly.
    EXPECT_FALSE(StandIn::LastCreateProcessCall().made);
}

TEST_F(LaunchSupport, TheDisplayNameIsTheShellsNameOrEmpty)
{
    // The display name keeps the file's extension.
    EXPECT_EQ(Utf8Of(GLaunchSupport::GetDisplayName(PathOf("C:/Work/a file.txt"))), "a file.txt");
    EXPECT_EQ(Utf8Of(GLaunchSupport::GetDisplayName(PathOf("C:/Work/sub dir"))), "sub dir");
    // A missing path gives an empty name instead of raising.
    EXPECT_TRUE(GLaunchSupport::GetDisplayName(PathOf("C:/Work/gone.txt")).IsEmpty());
}

}  // namespace
