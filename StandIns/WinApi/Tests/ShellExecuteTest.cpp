// Shell execution recorded in the ledger, programs of associations, and the
// shell's display names.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <shobjidl.h>

#include "StandIn.h"
#include "StandInRegistry.h"
#include "StandInShell.h"
#include "TestChild.h"

namespace {

// ShellExecuteW and FindExecutableW return their status typed as an HINSTANCE. This turns it back
// into the integer that the cases compare. Values of 32 and below count as failures, which is the
// split the path-length test checks with c.answer <= 32.
intptr_t Answer(HINSTANCE answer)
{
    return reinterpret_cast<intptr_t>(answer);
}

void MakeFile(const std::string& below)
{
    const std::filesystem::path path = StandIn::DriveCFolder() + "/" + below;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(ShellExecute, EachCallIsRecordedAndNothingRuns)
{
    MakeFile("Docs/a b.txt");
    // A made-up handle that is never dereferenced. The ledger only tells it apart from
    // GetDesktopWindow and null, recording it as owner "window" rather than "desktop" or "none".
    HWND window = reinterpret_cast<HWND>(intptr_t(0x1234));
    EXPECT_EQ(Answer(ShellExecuteW(GetDesktopWindow(), u"open", u"C:\\Docs\\a b.txt", nullptr, nullptr, SW_SHOWNORMAL)),
              42);
    // The file is a web address containing a tab and a percent sign, which the ledger keeps as
    // given. Passing empty parameters instead of null is what ledger[1] later tells apart from
    // ledger[0].
    EXPECT_EQ(Answer(ShellExecuteW(nullptr, nullptr, u"https://example.com/x\ty%", u"", u"C:\\", SW_HIDE)), 42)
        << "a web address need not exist";
    EXPECT_EQ(Answer(ShellExecuteW(window, u"print", u"a b.txt", u"-p \"x\"", u"C:\\Docs", SW_SHOW)), 42)
        << "a relative document in the folder";
    // Cleared first, so the ERROR_FILE_NOT_FOUND checked below can only have come from this failed
    // call.
    SetLastError(0);
    EXPECT_EQ(Answer(ShellExecuteW(nullptr, u"open", u"C:\\Docs\\gone.txt", nullptr, nullptr, SW_SHOWNORMAL)), 2);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Answer(ShellExecuteW(nullptr, u"open", u"C:gone", nullptr, nullptr, SW_SHOWNORMAL)), 2)
        << "a drive letter is no scheme";
    // A second process's call lands in the same ledger.
    EXPECT_EQ(RunInChild([] {
                  return std::to_string(Answer(ShellExecuteW(nullptr, u"open", u"mailto:x@y", nullptr, nullptr, 1)));
              }),
              "42");

    // Every call, failed or not, is appended in call order, including the child's. Entries 0 to 2
    // are the three successes, 3 and 4 the two failures, and 5 the child's mailto. A null verb,
    // parameter or directory argument leaves that field testing false.
    const auto ledger = StandIn::ShellExecuteLedger();
    ASSERT_EQ(ledger.size(), 6u);
    EXPECT_EQ(ledger[0].owner, "desktop");
    EXPECT_EQ(ledger[0].verb, std::u16string(u"open"));
    EXPECT_EQ(ledger[0].file, std::u16string(u"C:\\Docs\\a b.txt"));
    EXPECT_FALSE(ledger[0].parameters);
    EXPECT_FALSE(ledger[0].directory);
    EXPECT_EQ(ledger[0].showCommand, SW_SHOWNORMAL);
    EXPECT_EQ(ledger[0].answer, 42);
    EXPECT_EQ(ledger[1].owner, "none");
    EXPECT_FALSE(ledger[1].verb);
    EXPECT_EQ(ledger[1].file, std::u16string(u"https://example.com/x\ty%"));
    EXPECT_EQ(ledger[1].parameters, std::u16string()) << "empty is not null";
    EXPECT_EQ(ledger[1].directory, std::u16string(u"C:\\"));
    EXPECT_EQ(ledger[1].showCommand, SW_HIDE);
    EXPECT_EQ(ledger[2].owner, "window");
    EXPECT_EQ(ledger[2].parameters, std::u16string(u"-p \"x\""));
    EXPECT_EQ(ledger[3].answer, 2);
    EXPECT_EQ(ledger[5].file, std::u16string(u"mailto:x@y"));
}

// The program is found in two steps. The document's extension names a class under
// HKEY_CLASSES_ROOT, and that class's shell\open\command supplies the program part of its command
// line, with environment variables expanded and quotes removed.
TEST(FindExecutable, TheProgramComesFromTheExtensionsClassCommand)
{
    // .qva has an unquoted command using %SystemRoot%, .qvb a quoted path containing a space, and
    // .qvc a class with no command at all.
    ASSERT_TRUE(StandIn::ImportRegistryText("[HKEY_CLASSES_ROOT\\.qva]\n@=\"Sample.A\"\n"
                                            "[HKEY_CLASSES_ROOT\\Sample.A\\shell\\open\\command]\n"
                                            "@=\"%SystemRoot%\\\\system32\\\\viewer.exe /open %1\"\n"
                                            "[HKEY_CLASSES_ROOT\\.qvb]\n@=\"Sample.B\"\n"
                                            "[HKEY_CLASSES_ROOT\\Sample.B\\shell\\open\\command]\n"
                                            "@=\"\\\"C:\\\\Program Files\\\\B\\\\b.exe\\\" \\\"%1\\\"\"\n"
                                            "[HKEY_CLASSES_ROOT\\.qvc]\n@=\"Sample.C\"\n"));
    // Every document is created except gone.qva, so only that case fails with 2. Each other case
    // shows what its association alone produces.
    for (const char* name : {"x.qva", "x.QVB", "x.qvc", "x.none", "noextension"})
        MakeFile(std::string("Docs/") + name);
    const struct {
        const char16_t* document;
        intptr_t answer;
        std::u16string program;
    } cases[] = {
        {u"C:\\Docs\\x.qva", 42, u"C:\\Windows\\system32\\viewer.exe"},
        {u"C:\\Docs\\x.QVB", 42, u"C:\\Program Files\\B\\b.exe"},
        {u"C:\\Docs\\x.qvc", 31, u""},
        {u"C:\\Docs\\x.none", 31, u""},
        {u"C:\\Docs\\noextension", 31, u""},
        {u"C:\\Docs\\gone.qva", 2, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StandIn::ToUtf8(c.document));
        // The buffer starts with '?', so an expected empty program proves that failing calls write
        // an empty string rather than leaving the buffer as it was.
        WCHAR program[MAX_PATH] = {u'?'};
        EXPECT_EQ(Answer(FindExecutableW(c.document, nullptr, program)), c.answer);
        EXPECT_EQ(std::u16string(program), c.program);
    }
    WCHAR program[MAX_PATH] = {};
    // A bare document name is looked up in the directory given as the second argument.
    EXPECT_EQ(Answer(FindExecutableW(u"x.qva", u"C:\\Docs", program)), 42) << "relative, in the folder";
}

// Registry text that opens documents of `extension` with `command`, escaped
// as registry text wants it.
std::string Association(const std::string& extension, const std::string& command)
{
    // Each backslash and double quote gets a backslash before it, so a backslash in a path appears
    // doubled inside the quoted registry value.
    std::string escaped;
    for (char c : command) {
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    // The class name is Sample followed by the extension with its dot, for example Sample.qvy for
    // .qvy.
    const std::string type = "Sample" + extension;
    return "[HKEY_CLASSES_ROOT\\" + extension + "]\n@=\"" + type + "\"\n[HKEY_CLASSES_ROOT\\" + type +
           "\\shell\\open\\command]\n@=\"" + escaped + "\"\n";
}

// The program's path fills a MAX_PATH result with its terminator at most
// (259 units); a longer one fails as a path too long, never cut to fit.
TEST(FindExecutable, AProgramTooLongForTheResultFailsInsteadOfBeingCut)
{
    // "C:\Apps\" is 8 units and the 240 v's bring it to 248. Adding "\viewer.exe" (11) gives the
    // 259 of .qvy. The extra v in the .qvz folder makes 260, and the "_v2.exe" tail of .qvx adds 7
    // for 266.
    const std::string apps = "C:\\Apps\\" + std::string(240, 'v');
    ASSERT_TRUE(StandIn::ImportRegistryText(Association(".qvy", "\"" + apps + "\\viewer.exe\" \"%1\"") +
                                            Association(".qvz", apps + "v\\viewer.exe %1") +
                                            Association(".qvx", "\"" + apps + "\\viewer.exe_v2.exe\" \"%1\"")));
    for (const char* name : {"report.qvx", "report.qvy", "report.qvz"})
        MakeFile(std::string("Work/") + name);
    const struct {
        const char16_t* document;
        intptr_t answer;
        DWORD error;
        std::string program;
    } cases[] = {
        {u"C:\\Work\\report.qvy", 42, 0, apps + "\\viewer.exe"},  // 259 units
        {u"C:\\Work\\report.qvz", SE_ERR_PNF, ERROR_FILENAME_EXCED_RANGE, ""},  // 260
        {u"C:\\Work\\report.qvx", SE_ERR_PNF, ERROR_FILENAME_EXCED_RANGE, ""},  // 266
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StandIn::ToUtf8(c.document));
        // One unit past MAX_PATH is also filled with '?', so program[MAX_PATH] shows whether
        // anything was written beyond the size the call is given.
        WCHAR program[MAX_PATH + 1];
        std::fill(std::begin(program), std::end(program), u'?');
        // Cleared so that the error compared for failing cases comes from this call alone.
        SetLastError(0);
        EXPECT_EQ(Answer(FindExecutableW(c.document, nullptr, program)), c.answer);
        // The last error is only compared for failures; a successful call is not required to set
        // it.
        if (c.answer <= 32) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        EXPECT_EQ(StandIn::ToUtf8(program), c.program);
        EXPECT_EQ(program[MAX_PATH], u'?') << "nothing written past MAX_PATH units";
    }
}

// SHGFI_DISPLAYNAME gives the last path element, or for a volume root the drive letter and colon
// without the backslash. A missing path returns 0, and so does a request for SHGFI_TYPENAME.
TEST(ShellFileInfo, TheDisplayNameIsTheLeafOrTheVolumeRoot)
{
    MakeFile("Docs/Report 1.txt");
    SHFILEINFOW info = {};
    ASSERT_NE(SHGetFileInfoW(u"C:\\Docs\\Report 1.txt", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(std::u16string(info.szDisplayName), u"Report 1.txt");
    // The same info is reused, and adding SHGFI_ATTRIBUTES must now report SFGAO_FOLDER for the
    // directory.
    ASSERT_NE(SHGetFileInfoW(u"C:\\Docs", 0, &info, sizeof info, SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES), 0u);
    EXPECT_EQ(std::u16string(info.szDisplayName), u"Docs");
    EXPECT_NE(info.dwAttributes & SFGAO_FOLDER, 0u);
    ASSERT_NE(SHGetFileInfoW(u"C:\\", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(std::u16string(info.szDisplayName), u"C:");
    EXPECT_EQ(SHGetFileInfoW(u"C:\\Docs\\gone", 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(SHGetFileInfoW(u"C:\\Docs", 0, &info, sizeof info, SHGFI_TYPENAME), 0u);
}

}  // namespace
