// Shell folders, COM on the calling thread, shell links, shell attributes
// and deletion into the recycle bin.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "TestLimits.h"

namespace {

using namespace FileTests;

// Fixture for every Shell test. Each test runs with the logon name alice, on which the special
// folder paths depend, and gets a shell folder under drive C for its files.
class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set again before each test, because FoldersFollowTheLogonName changes it to bob, and the
        // folder paths pick up the value current at the time of the call.
        setenv("STANDIN_LOGON", "alice", 1);
        std::filesystem::create_directories(CPosix("shell"));
    }
};

// --- special folders -----------------------------------------------------------

TEST_F(Shell, FoldersLieUnderDriveCAsOnWindows7)
{
    // Each id maps to a fixed path. The user folders hang off C:\Users\alice and the rest off
    // fixed system folders.
    const struct {
        int csidl;
        const char16_t* path;
    } cases[] = {
        {CSIDL_PROFILE, u"C:\\Users\\alice"},
        {CSIDL_PERSONAL, u"C:\\Users\\alice\\Documents"},
        {CSIDL_DESKTOPDIRECTORY, u"C:\\Users\\alice\\Desktop"},
        {CSIDL_APPDATA, u"C:\\Users\\alice\\AppData\\Roaming"},
        {CSIDL_LOCAL_APPDATA, u"C:\\Users\\alice\\AppData\\Local"},
        {CSIDL_STARTUP,
         u"C:\\Users\\alice\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
        {CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
        {CSIDL_WINDOWS, u"C:\\Windows"},
        {CSIDL_SYSTEM, u"C:\\Windows\\System32"},
        {CSIDL_FONTS, u"C:\\Windows\\Fonts"},
        {CSIDL_PROGRAM_FILES, u"C:\\Program Files"},
        {CSIDL_PROGRAM_FILESX86, u"C:\\Program Files (x86)"},
    };
    for (const auto& c : cases) {
        WCHAR path[MAX_PATH];
        // CSIDL_FLAG_CREATE makes the folder exist on return, which the GetFileAttributesW check
        // after it depends on. Only FILE_ATTRIBUTE_DIRECTORY may be set there.
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                   path),
                  S_OK)
            << c.csidl;
        EXPECT_EQ(std::u16string(path), c.path);
        EXPECT_EQ(GetFileAttributesW(path), DWORD(FILE_ATTRIBUTE_DIRECTORY)) << StandIn::ToUtf8(path);
    }
    // The profile folder is created for its owner only (0700), while ProgramData is open to all
    // for reading (0755). Only the permission bits are compared.
    struct stat info;
    ASSERT_EQ(stat(CPosix("Users/alice").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(CPosix("ProgramData").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    WCHAR path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x3F, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);
}

TEST_F(Shell, FoldersFollowTheLogonName)
{
    WCHAR path[MAX_PATH];
    setenv("STANDIN_LOGON", "bob", 1);
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\bob\\AppData\\Roaming");
}

// --- COM ---------------------------------------------------------------------------

TEST(Com, ObjectsNeedCOMOnTheCallingThread)
{
    // Starts non-null, so the failed call is seen to reset the out pointer to null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    // The first initialization returns S_OK and a repeat in the same mode S_FALSE. Both count,
    // hence the two CoUninitialize calls at the end. The switch to multithreaded is refused and
    // needs no balancing.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);

    HRESULT otherThread = S_OK;
    // Initialization belongs to a thread. A new thread that never initialized gets
    // CO_E_NOTINITIALIZED even while this one is initialized.
    std::thread([&] {
        void* link = nullptr;
        otherThread =
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, &link);
    }).join();
    EXPECT_EQ(otherThread, CO_E_NOTINITIALIZED);

    IShellLinkW* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               reinterpret_cast<void**>(&link)),
              S_OK);
    // The interfaces of one object lead back to each other. Asking the IPersistFile for
    // IShellLinkW returns the very pointer created, and each successful query adds a reference.
    IPersistFile* file = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
    IShellLinkW* again = nullptr;
    EXPECT_EQ(file->QueryInterface(IID_IShellLinkW, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, link);
    CLSID classId;
    EXPECT_EQ(file->GetClassID(&classId), S_OK);
    EXPECT_TRUE(IsEqualGUID(classId, CLSID_ShellLink));
    // An arbitrary GUID, used both as an interface the link lacks and as a class that is not
    // registered.
    const IID unknownInterface = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    void* none = nullptr;
    EXPECT_EQ(link->QueryInterface(unknownInterface, &none), E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(unknownInterface, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &none),
              REGDB_E_CLASSNOTREG);
    // Three references are held: the creation and two successful queries. The failed query added
    // none, so releases count down 2, 1, 0.
    EXPECT_EQ(again->Release(), 2u);
    EXPECT_EQ(file->Release(), 1u);
    EXPECT_EQ(link->Release(), 0u);
    CoUninitialize();
    CoUninitialize();
}

// --- shell links ---------------------------------------------------------------------

class ShellLinks : public Shell {
protected:
    // COM is initialized for each test because every link needs it on the calling thread; TearDown
    // balances it after the test.
    void SetUp() override
    {
        Shell::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }

    // Uses EXPECT rather than ASSERT because the helper returns a value. A failed creation is
    // recorded and the pointer is returned null.
    static IShellLinkW* NewLink()
    {
        IShellLinkW* link = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)),
                  S_OK);
        return link;
    }

    // Same pattern as NewLink, for the IPersistFile interface of an existing link.
    static IPersistFile* FileOf(IShellLinkW* link)
    {
        IPersistFile* file = nullptr;
        EXPECT_EQ(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)), S_OK);
        return file;
    }
};

TEST_F(ShellLinks, EverythingSavedReadsBackFromAnotherObject)
{
    // The target's content is seven bytes, which GetPath later reports through the find data as
    // nFileSizeLow.
    WriteText(CPosix("shell/App.exe"), "program");
    const std::u16string linkPath = CPath("shell/App.lnk");
    IShellLinkW* link = NewLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->SetPath(u"C:\\shell\\App.exe"), S_OK);
    EXPECT_EQ(link->SetArguments(u"/C cd C:\\shell && start App.exe"), S_OK);
    // The description carries a percent sign, a newline and a trailing carriage return, to show
    // the saved form keeps them unchanged.
    EXPECT_EQ(link->SetDescription(u"100% App\nsecond line\r"), S_OK);
    EXPECT_EQ(link->SetWorkingDirectory(u"C:\\shell"), S_OK);
    EXPECT_EQ(link->SetIconLocation(u"C:\\shell\\App.exe", 3), S_OK);
    EXPECT_EQ(link->SetShowCmd(SW_SHOWMINNOACTIVE), S_OK);
    IPersistFile* file = FileOf(link);
    // IsDirty reports S_OK after the setters and S_FALSE right after a successful save.
    EXPECT_EQ(file->IsDirty(), S_OK);
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    LPOLESTR current = nullptr;
    // The caller owns the returned string and frees it with CoTaskMemFree.
    ASSERT_EQ(file->GetCurFile(&current), S_OK);
    EXPECT_EQ(std::u16string(current), linkPath);
    CoTaskMemFree(current);
    file->Release();
    link->Release();
    // The saved file begins with the header line "StandInShellLink 1"; 19 characters with its
    // newline.
    EXPECT_EQ(ReadText(CPosix("shell/App.lnk")).substr(0, 19), "StandInShellLink 1\n");

    // A fresh object proves the values are read back from the file and not from the first object's
    // memory.
    IShellLinkW* loaded = NewLink();
    IPersistFile* loadedFile = FileOf(loaded);
    ASSERT_EQ(loadedFile->Load(linkPath.c_str(), STGM_READ), S_OK);
    WCHAR text[MAX_PATH];
    WIN32_FIND_DATAW found;
    EXPECT_EQ(loaded->GetPath(text, MAX_PATH, &found, 0), S_OK);
    EXPECT_EQ(std::u16string(text), u"C:\\shell\\App.exe");
    EXPECT_EQ(std::u16string(found.cFileName), u"App.exe");
    EXPECT_EQ(found.nFileSizeLow, 7u);
    EXPECT_EQ(loaded->GetArguments(text, MAX_PATH), S_OK);
    EXPECT_EQ(std::u16string(text), u"/C cd C:\\shell && start App.exe");
    EXPECT_EQ(loaded->GetDescription(text, MAX_PATH), S_OK);
    EXPECT_EQ(std::u16string(text), u"100% App\nsecond line\r");
    EXPECT_EQ(loaded->GetWorkingDirectory(text, MAX_PATH), S_OK);
    EXPECT_EQ(std::u16string(text), u"C:\\shell");
    int index = 0, show = 0;
    EXPECT_EQ(loaded->GetIconLocation(text, MAX_PATH, &index), S_OK);
    EXPECT_EQ(std::u16string(text), u"C:\\shell\\App.exe");
    EXPECT_EQ(index, 3);
    EXPECT_EQ(loaded->GetShowCmd(&show), S_OK);
    EXPECT_EQ(show, SW_SHOWMINNOACTIVE);
    // A short buffer gets as much as fits.
    EXPECT_EQ(loaded->GetPath(text, 6, nullptr, 0), S_OK);
    // A 6-unit buffer receives the first 5 characters and the terminator.
    EXPECT_EQ(std::u16string(text), u"C:\\sh");

    // Resolving never shows anything: the target is there, or it is not.
    EXPECT_EQ(loaded->Resolve(GetDesktopWindow(), SLR_NO_UI | SLR_ANY_MATCH), S_OK);
    ASSERT_TRUE(DeleteFileW(u"C:\\shell\\App.exe"));
    EXPECT_EQ(loaded->Resolve(GetDesktopWindow(), SLR_NO_UI | SLR_ANY_MATCH), S_FALSE);
    loadedFile->Release();
    loaded->Release();
}

TEST_F(ShellLinks, LoadAndSaveFailuresComeAsHresults)
{
    IShellLinkW* link = NewLink();
    IPersistFile* file = FileOf(link);
    // A missing file and a missing folder give two different failure HRESULTs. A file without the
    // header gives E_FAIL.
    EXPECT_EQ(file->Load(CPath("shell/missing.lnk").c_str(), STGM_READ), HRESULT(0x80070002));
    EXPECT_EQ(file->Load(CPath("absent/missing.lnk").c_str(), STGM_READ), HRESULT(0x80070003));
    WriteText(CPosix("shell/text.lnk"), "not a link at all\n");
    EXPECT_EQ(file->Load(CPath("shell/text.lnk").c_str(), STGM_READ), E_FAIL);
    WCHAR text[MAX_PATH];
    // After the failed loads the link is still empty. GetPath writes an empty string and returns
    // S_FALSE, and Resolve without a target returns S_FALSE too.
    EXPECT_EQ(link->GetPath(text, MAX_PATH, nullptr, 0), S_FALSE);
    EXPECT_EQ(std::u16string(text), u"");
    EXPECT_EQ(link->Resolve(nullptr, SLR_NO_UI), S_FALSE);

    WriteText(CPosix("shell/locked.lnk"), "old");
    // An existing read-only file is not overwritten. Save fails with E_ACCESSDENIED and the old
    // content stays.
    ASSERT_TRUE(SetFileAttributesW(CPath("shell/locked.lnk").c_str(), FILE_ATTRIBUTE_READONLY));
    link->SetPath(u"C:\\x");
    EXPECT_EQ(file->Save(CPath("shell/locked.lnk").c_str(), TRUE), E_ACCESSDENIED);
    EXPECT_EQ(ReadText(CPosix("shell/locked.lnk")), "old");
    // A hidden link file is saved over and stays hidden.
    WriteText(CPosix("shell/hidden.lnk"), "old");
    ASSERT_TRUE(SetFileAttributesW(CPath("shell/hidden.lnk").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Saving with FALSE rewrites the content, and the hidden attribute survives the rewrite.
    EXPECT_EQ(file->Save(CPath("shell/hidden.lnk").c_str(), FALSE), S_OK);
    EXPECT_TRUE(GetFileAttributesW(CPath("shell/hidden.lnk").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    file->Release();
    link->Release();
}

TEST_F(ShellLinks, ASaveThatRunsOutOfRoomLeavesTheOldShortcutWhole)
{
    const std::u16string linkPath = CPath("shell/Tool.lnk");
    IShellLinkW* link = NewLink();
    IPersistFile* file = FileOf(link);
    ASSERT_EQ(link->SetPath(u"C:\\shell\\Old.exe"), S_OK);
    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    const std::string saved = ReadText(CPosix("shell/Tool.lnk"));
    ASSERT_NE(saved.find("Old.exe"), std::string::npos);

    ASSERT_EQ(link->SetPath(u"C:\\shell\\New.exe"), S_OK);
    HRESULT result;
    {
        // The limit lives only in this block, so the retry at the end of the test runs without it.
        const FileSizeLimit limit(0);
        result = file->Save(linkPath.c_str(), TRUE);
    }
    EXPECT_TRUE(FAILED(result));
    // A failed save keeps the old file byte for byte and leaves the object dirty. No temporary
    // file stays in the folder, so the next save can succeed.
    EXPECT_EQ(ReadText(CPosix("shell/Tool.lnk")), saved);
    EXPECT_EQ(file->IsDirty(), S_OK) << "what failed to save is still to be saved";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(CPosix("shell")))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Tool.lnk"}) << "nothing of the failed save stays";

    ASSERT_EQ(file->Save(linkPath.c_str(), TRUE), S_OK);
    EXPECT_NE(ReadText(CPosix("shell/Tool.lnk")).find("New.exe"), std::string::npos);
    file->Release();
    link->Release();
}

// --- shell attributes --------------------------------------------------------------------

TEST_F(Shell, ShellAttributesMarkLinksAndFolders)
{
    // b.LNK shows that the link mark follows the .lnk extension in any case, even though "x" is
    // not a saved link.
    WriteText(CPosix("shell/a.lnk"), "x");
    WriteText(CPosix("shell/b.LNK"), "x");
    WriteText(CPosix("shell/c.txt"), "x");
    ASSERT_TRUE(SetFileAttributesW(CPath("shell/c.txt").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
    const struct {
        const char* path;
        DWORD set, clear;
    } cases[] = {
        {"shell/a.lnk", SFGAO_LINK | SFGAO_FILESYSTEM | SFGAO_STREAM, SFGAO_FOLDER},
        {"shell/b.LNK", SFGAO_LINK, SFGAO_FOLDER},
        {"shell/c.txt", SFGAO_HIDDEN | SFGAO_READONLY | SFGAO_STREAM, SFGAO_LINK | SFGAO_FOLDER},
        {"shell", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR, SFGAO_LINK | SFGAO_STREAM},
    };
    for (const auto& c : cases) {
        SHFILEINFOW info = {};
        ASSERT_NE(SHGetFileInfoW(CPath(c.path).c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u)
            << c.path;
        EXPECT_EQ(info.dwAttributes & c.set, c.set) << c.path;
        EXPECT_EQ(info.dwAttributes & c.clear, 0u) << c.path;
    }
    SHFILEINFOW info = {};
    EXPECT_EQ(SHGetFileInfoW(CPath("shell/missing.lnk").c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES),
              0u);
    ASSERT_NE(SHGetFileInfoW(CPath("shell/a.lnk").c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(std::u16string(info.szDisplayName), u"a.lnk");
    // Asking for SHGFI_ICON returns 0 even for an existing file.
    EXPECT_EQ(SHGetFileInfoW(CPath("shell/a.lnk").c_str(), 0, &info, sizeof info, SHGFI_ICON), 0u);
}

// --- the recycle bin -------------------------------------------------------------------------

// Items separated by zeros; the list ends with two.
int Delete(const std::u16string& items, FILEOP_FLAGS flags)
{
    const std::u16string list = items + u'\0';  // c_str() adds the second zero
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = flags;
    // Set to TRUE beforehand, so the expectation after the call shows the operation cleared it.
    operation.fAnyOperationsAborted = TRUE;
    // 0 means every item was deleted. Otherwise the result is an error code, as the tests below
    // compare.
    const int result = SHFileOperationW(&operation);
    EXPECT_FALSE(operation.fAnyOperationsAborted);
    return result;
}

std::vector<std::string> BinEntries()
{
    std::vector<std::string> names;
    const std::string bin = StandIn::Root() + "/recycle_bin";
    if (std::filesystem::exists(bin))
        for (const auto& entry : std::filesystem::directory_iterator(bin))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Shell, DeletingWithUndoMovesIntoTheRecycleBin)
{
    WriteText(CPosix("shell/report.pdf"), "pdf");
    std::filesystem::create_directories(CPosix("shell/tree/inner"));
    WriteText(CPosix("shell/tree/inner/x.txt"), "x");
    const std::u16string both = CPath("shell/report.pdf") + u'\0' + CPath("shell/tree");
    // The flags the file-system layer passes: silent, no confirmation, undo.
    ASSERT_EQ(Delete(both, 0x65C), 0);
    EXPECT_FALSE(PosixExists(CPosix("shell/report.pdf")));
    EXPECT_FALSE(PosixExists(CPosix("shell/tree")));

    const std::vector<std::string> names = BinEntries();
    ASSERT_EQ(names.size(), 4u);
    const std::string bin = StandIn::Root() + "/recycle_bin/";
    int files = 0, folders = 0, records = 0;
    for (const std::string& name : names) {
        if (name.compare(0, 2, "$I") == 0) {
            ++records;
            const std::string record = ReadText(bin + name);
            EXPECT_TRUE(record.find("path=C:\\shell\\report.pdf\n") != std::string::npos ||
                        record.find("path=C:\\shell\\tree\n") != std::string::npos)
                << record;
        } else if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") {
            ++files;
            EXPECT_EQ(ReadText(bin + name), "pdf");
        } else {
            ++folders;
            EXPECT_EQ(ReadText(bin + name + "/inner/x.txt"), "x");
        }
    }
    EXPECT_EQ(records, 2);
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
}

TEST_F(Shell, DeletingWithoutUndoRemovesForGood)
{
    std::filesystem::create_directories(CPosix("shell/gone/deep"));
    WriteText(CPosix("shell/gone/deep/f"), "f");
    ASSERT_TRUE(SetFileAttributesW(CPath("shell/gone/deep/f").c_str(), FILE_ATTRIBUTE_READONLY));
    // FOF_NO_UI without the undo flag removes the whole tree for good, read-only file included,
    // and nothing lands in the bin.
    ASSERT_EQ(Delete(CPath("shell/gone"), FOF_NO_UI), 0);
    EXPECT_FALSE(PosixExists(CPosix("shell/gone")));
    EXPECT_TRUE(BinEntries().empty());
}

TEST_F(Shell, NothingIsDeletedWhenAnItemIsMissingOrInUse)
{
    WriteText(CPosix("shell/keep.txt"), "keep");
    WriteText(CPosix("shell/busy.txt"), "busy");
    // The missing second item fails the whole list with ERROR_FILE_NOT_FOUND, and the first item
    // is left in place.
    EXPECT_EQ(Delete(CPath("shell/keep.txt") + u'\0' + CPath("shell/missing.txt"), 0x65C),
              ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(PosixExists(CPosix("shell/keep.txt")));

    // FileHolder keeps busy.txt open while sharing only reads. Deleting it is a sharing violation,
    // and again neither item goes and the bin stays empty.
    FileHolder other;
    ASSERT_TRUE(other.Running());
    ASSERT_EQ(other.Open(1, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, CPath("shell/busy.txt")).result, 1u);
    EXPECT_EQ(Delete(CPath("shell/keep.txt") + u'\0' + CPath("shell/busy.txt"), 0x65C),
              ERROR_SHARING_VIOLATION);
    EXPECT_TRUE(PosixExists(CPosix("shell/keep.txt")));
    EXPECT_TRUE(PosixExists(CPosix("shell/busy.txt")));
    EXPECT_TRUE(BinEntries().empty());

    // A copy is refused with ERROR_CALL_NOT_IMPLEMENTED, so the operation needs no pTo.
    SHFILEOPSTRUCTW copy = {};
    copy.wFunc = FO_COPY;
    const std::u16string from = CPath("shell/keep.txt") + u'\0';
    copy.pFrom = from.c_str();
    EXPECT_EQ(SHFileOperationW(&copy), ERROR_CALL_NOT_IMPLEMENTED);
}

// The shell's calls take plain paths only: the long form fails, whatever the
// length, and leaves the item where it is.
TEST_F(Shell, TheShellRefusesTheLongForm)
{
    WriteText(CPosix("shell/a.lnk"), "x");
    const struct {
        std::u16string path;
    } cases[] = {
        {u"\\\\?\\" + CPath("shell/a.lnk")},
        {u"\\\\?\\UNC\\" + StandIn::ComputerName() + u"\\C$\\shell\\a.lnk"},
    };
    for (const auto& c : cases) {
        SHFILEINFOW info = {};
        EXPECT_EQ(SHGetFileInfoW(c.path.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u)
            << StandIn::ToUtf8(c.path);
        EXPECT_EQ(Delete(c.path, 0x65C), 0x7C) << StandIn::ToUtf8(c.path);  // DE_INVALIDFILES
        EXPECT_TRUE(PosixExists(CPosix("shell/a.lnk")));
        EXPECT_TRUE(BinEntries().empty());
    }
    // The plain form of the same file works.
    SHFILEINFOW info = {};
    // The plain path to the same file is accepted by both calls.
    ASSERT_NE(SHGetFileInfoW(CPath("shell/a.lnk").c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
    EXPECT_NE(info.dwAttributes & SFGAO_LINK, 0u);
    EXPECT_EQ(Delete(CPath("shell/a.lnk"), 0x65C), 0);
    EXPECT_FALSE(PosixExists(CPosix("shell/a.lnk")));
}

TEST_F(Shell, NetworkVolumesHaveNoRecycleBin)
{
    const std::string share = StandIn::Root() + "/servers/share";
    std::filesystem::create_directories(share);
    // STANDIN_NETDRIVES maps N: to the share \\srv\share, which is backed by a local folder. A
    // delete with undo there still removes the file outright and leaves the bin empty.
    setenv("STANDIN_NETDRIVES", ("N:=\\\\srv\\share=>" + share).c_str(), 1);
    WriteText(share + "/remote.txt", "remote");
    ASSERT_EQ(Delete(u"N:\\remote.txt", 0x65C), 0);
    EXPECT_FALSE(PosixExists(share + "/remote.txt"));
    EXPECT_TRUE(BinEntries().empty());
}

// --- the recycle bin across file systems -----------------------------------------------------

// A folder on another file system than the sandbox and so than the recycle
// bin (tmpfs under /dev/shm), reached through Z:.
class OtherFileSystem {
public:
    // mkdtemp replaces the XXXXXX and creates the folder. On failure folder_ stays empty, which
    // Unusable reports and the destructor skips.
    OtherFileSystem()
    {
        char pattern[] = "/dev/shm/standin-recycle-XXXXXX";
        if (mkdtemp(pattern))
            folder_ = pattern;
    }
    ~OtherFileSystem()
    {
        if (folder_.empty())
            return;
        // Give back the permissions a test took away, so that all of it goes.
        std::error_code ignored;
        chmod(folder_.c_str(), 0700);
        // Errors go into `ignored`, so the cleanup cannot throw from the destructor.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ignored))
            if (entry.is_directory(ignored))
                chmod(entry.path().c_str(), 0700);
        std::filesystem::remove_all(folder_, ignored);
    }
    OtherFileSystem(const OtherFileSystem&) = delete;
    OtherFileSystem& operator=(const OtherFileSystem&) = delete;

    // Why the tests cannot use it; empty when they can.
    std::string Unusable() const
    {
        // Compares the device of the temporary folder with that of the sandbox root. Equal devices
        // would mean the recycle does not cross file systems, which is what these tests need.
        struct stat here, bin;
        if (folder_.empty() || stat(folder_.c_str(), &here) != 0)
            return "no folder under /dev/shm";
        if (stat(StandIn::Root().c_str(), &bin) != 0)
            return "no sandbox";
        return here.st_dev == bin.st_dev ? "/dev/shm and the sandbox are one file system" : "";
    }
    std::string Posix(const std::string& below) const { return folder_ + "/" + below; }
    // Puts Z: before the absolute POSIX path and turns each slash into a backslash. For example,
    // /dev/shm/standin-recycle-ab12cd/place becomes Z:\dev\shm\standin-recycle-ab12cd\place.
    std::u16string Windows(const std::string& below) const
    {
        std::u16string path = u"Z:" + StandIn::ToUtf16(Posix(below));
        std::replace(path.begin(), path.end(), u'/', u'\\');
        return path;
    }

private:
    // Absolute path of the temporary folder, or empty if mkdtemp failed.
    std::string folder_;
};

// Every entry below `posix` by its relative path: "folder" or a file's size
// and a digest of its content.
std::map<std::string, std::string> TreeOf(const std::string& posix)
{
    std::map<std::string, std::string> tree;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(posix, ignored)) {
        // Only the `posix` prefix is cut, so names keep their leading slash, as in /sub/b.txt.
        // Both trees being compared are cut the same way.
        const std::string name = entry.path().string().substr(posix.size());
        if (entry.is_directory()) {
            tree[name] = "folder";
            continue;
        }
        const std::string content = ReadText(entry.path().string());
        // The size together with std::hash of the content is enough to tell two trees apart within
        // one run.
        tree[name] = std::to_string(content.size()) + " bytes, digest " +
                     std::to_string(std::hash<std::string>()(content));
    }
    return tree;
}

// Sorted top-level names. A missing folder yields an empty list because the error goes to
// `ignored`.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The 200 KiB in a.bin is larger than the 64 KiB limit of the out-of-room case, so that copy
// cannot finish. The sub folder is what the second case makes read-only.
void MakeItem(const std::string& item)
{
    std::filesystem::create_directories(item + "/sub");
    WriteText(item + "/a.bin", std::string(200 * 1024, 'a'));
    WriteText(item + "/sub/b.txt", "b");
}

TEST_F(Shell, ARecycleAcrossFileSystemsThatFailsLeavesTheItemWholeAndTheBinEmpty)
{
    enum class Obstacle { kItemsFolderNotWritable, kFolderInTheItemNotWritable, kCopyRunsOutOfRoom };
    const struct {
        const char* name;
        Obstacle obstacle;
    } cases[] = {
        {"the item's folder is not writable", Obstacle::kItemsFolderNotWritable},
        {"a folder in the item is not writable", Obstacle::kFolderInTheItemNotWritable},
        {"the copy runs out of room", Obstacle::kCopyRunsOutOfRoom},
    };
    for (const auto& c : cases) {
        // A fresh temporary folder per case, removed by its destructor even when an ASSERT ends
        // the test early.
        const OtherFileSystem other;
        if (!other.Unusable().empty()) {
            GTEST_SKIP() << other.Unusable();
        }
        MakeItem(other.Posix("place/item"));
        const std::map<std::string, std::string> before = TreeOf(other.Posix("place/item"));
        int result;
        {
            if (c.obstacle == Obstacle::kItemsFolderNotWritable) {
                // Read and execute only, so the item cannot be removed from place.
                ASSERT_EQ(chmod(other.Posix("place").c_str(), 0555), 0);
            }
            if (c.obstacle == Obstacle::kFolderInTheItemNotWritable) {
                // sub cannot be emptied, so the item cannot be taken apart below it.
                ASSERT_EQ(chmod(other.Posix("place/item/sub").c_str(), 0555), 0);
            }
            const WithoutPermissionOverride asAnyUser;
            ASSERT_TRUE(asAnyUser.Active());
            std::unique_ptr<FileSizeLimit> limit;
            if (c.obstacle == Obstacle::kCopyRunsOutOfRoom)
                limit.reset(new FileSizeLimit(64 * 1024));
            // The limit and the permission setting both end with this block, before the checks
            // run.
            result = Delete(other.Windows("place/item"), 0x65C);
        }
        // Running out of room may give any nonzero error; the two permission cases must give
        // ERROR_ACCESS_DENIED.
        EXPECT_NE(result, 0) << c.name;
        if (c.obstacle != Obstacle::kCopyRunsOutOfRoom) {
            EXPECT_EQ(result, ERROR_ACCESS_DENIED) << c.name;
        }
        // In every case the item is unchanged, nothing new sits beside it in place, and the bin
        // holds no partial copy or record.
        EXPECT_EQ(TreeOf(other.Posix("place/item")), before) << c.name;
        EXPECT_EQ(NamesIn(other.Posix("place")), std::vector<std::string>{"item"}) << c.name;
        EXPECT_TRUE(BinEntries().empty()) << c.name;
    }
}

TEST_F(Shell, ARecycleAcrossFileSystemsLeavesARecordedEntryOfEachItem)
{
    const OtherFileSystem other;
    if (!other.Unusable().empty()) {
        GTEST_SKIP() << other.Unusable();
    }
    MakeItem(other.Posix("place/item"));
    WriteText(other.Posix("place/note.txt"), "note");
    const std::map<std::string, std::string> tree = TreeOf(other.Posix("place/item"));
    ASSERT_EQ(Delete(other.Windows("place/item") + u'\0' + other.Windows("place/note.txt"), 0x65C), 0);
    EXPECT_TRUE(NamesIn(other.Posix("place")).empty());

    const std::string bin = StandIn::Root() + "/recycle_bin/";
    std::map<std::string, std::string> recorded;  // id -> recorded path
    std::map<std::string, std::string> stored;    // id -> name of the stored item
    for (const std::string& name : BinEntries()) {
        ASSERT_GE(name.size(), 14u) << name;
        const std::string id = name.substr(2, 12);
        if (name.compare(0, 2, "$I") == 0) {
            const std::string record = ReadText(bin + name);
            // The record's first line is path= followed by the original Windows path, which the 5
            // characters after the line start begin.
            recorded[id] = record.substr(5, record.find('\n') - 5);
        } else {
            ASSERT_EQ(name.compare(0, 2, "$R"), 0) << name;
            stored[id] = name;
        }
    }
    ASSERT_EQ(recorded.size(), 2u);
    ASSERT_EQ(stored.size(), 2u);
    for (const auto& entry : recorded) {
        ASSERT_EQ(stored.count(entry.first), 1u) << entry.second;
        const std::string copy = bin + stored[entry.first];
        // The folder's copy must match the tree taken before the delete. The other record must be
        // note.txt, with its content kept.
        if (entry.second == StandIn::ToUtf8(other.Windows("place/item"))) {
            EXPECT_EQ(TreeOf(copy), tree);
        } else {
            EXPECT_EQ(entry.second, StandIn::ToUtf8(other.Windows("place/note.txt")));
            EXPECT_EQ(ReadText(copy), "note");
        }
    }
}

}  // namespace

// A shortcut saved onto a path that is a symbolic link (or a chain of them)
// replaces the file at the end, and the links stay; one that leads nowhere or
// back to itself fails the save, which writes nothing.
TEST_F(ShellLinks, ASaveThroughALinkReplacesWhatItLeadsTo)
{
    IShellLinkW* link = NewLink();
    IPersistFile* file = FileOf(link);
    ASSERT_EQ(link->SetPath(u"C:\\shell\\New.exe"), S_OK);
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // below shell/: name, leads to
        HRESULT result;
    } cases[] = {
        {"a link", {{"Tool.lnk", "real.lnk"}}, S_OK},
        {"a chain", {{"Tool.lnk", "middle.lnk"}, {"middle.lnk", "real.lnk"}}, S_OK},
        {"a link to a missing file", {{"Tool.lnk", "missing.lnk"}}, HRESULT(0x80070002)},
        {"a link to itself", {{"Tool.lnk", "Tool.lnk"}}, HRESULT(0x80070781)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shell folder is rebuilt for each case, so the links and leftovers of an earlier case
        // cannot interfere.
        std::filesystem::remove_all(CPosix("shell"));
        std::filesystem::create_directories(CPosix("shell"));
        WriteText(CPosix("shell/real.lnk"), "old");
        // Link targets are relative names, resolved inside shell/.
        for (const auto& entry : c.links)
            std::filesystem::create_symlink(entry.second, CPosix("shell/" + entry.first));

        // The save follows the chain to real.lnk. A link to a missing file fails without creating
        // that file, and a link to itself fails with a different HRESULT.
        EXPECT_EQ(file->Save(CPath("shell/Tool.lnk").c_str(), FALSE), c.result);
        for (const auto& entry : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(CPosix("shell/" + entry.first))) << entry.first;
            EXPECT_EQ(std::filesystem::read_symlink(CPosix("shell/" + entry.first)).string(), entry.second);
        }
        const std::string real = ReadText(CPosix("shell/real.lnk"));
        // real.lnk holds the new path exactly when the save succeeded.
        EXPECT_EQ(real.find("New.exe") != std::string::npos, c.result == S_OK) << real;
        EXPECT_FALSE(PosixExists(CPosix("shell/missing.lnk")));
        size_t names = 0;
        // Counts names starting with .standin-, which must be none whatever the outcome.
        for (const auto& entry : std::filesystem::directory_iterator(CPosix("shell")))
            names += entry.path().filename().string().rfind(".standin-", 0) == 0;
        EXPECT_EQ(names, 0u) << "nothing of the save stays beside";
    }
    file->Release();
    link->Release();
}
