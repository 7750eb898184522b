// Named kernel objects: namespaces and their folders, names that are refused
// or escaped, owner-only files, and lifetime by handles across processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "KernelTestSupport.h"
#include "TestChild.h"
#include "TestSandbox.h"

namespace {

using namespace KernelTests;

struct NamespaceCase {
    const char* name;
    const char* file;  // below <root>/kernel
};

TEST(KernelObjectNames, EachNamespaceHasItsFolder)
{
    setenv("STANDIN_SESSION", "3", 1);
    const NamespaceCase cases[] = {
        {"Global\\QvlShLGIPC", "Global/QvlShLGIPC"},
        {"global\\lower", "Global/lower"},
        {"Session\\1\\QvlShDGIPC", "Session1/QvlShDGIPC"},
        {"Session\\12\\x", "Session12/x"},
        {"Local\\own", "Session3/own"},
        {"bare", "Session3/bare"},
    };
    for (const NamespaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE mutex = CreateMutexA(nullptr, FALSE, c.name);
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
        EXPECT_TRUE(Exists(KernelFolder() + "/" + c.file));
        CloseHandle(mutex);
        EXPECT_FALSE(Exists(KernelFolder() + "/" + c.file));
    }
}

TEST(KernelObjectNames, LocalBareAndOwnSessionNameOneObject)
{
    setenv("STANDIN_SESSION", "2", 1);
    const HANDLE first = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Session\\2\\same");
    ASSERT_NE(first, nullptr);
    for (const char* alias : {"Local\\same", "same"}) {
        SCOPED_TRACE(alias);
        const HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, alias);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
        CloseHandle(again);
    }
    for (const char* other : {"Global\\same", "Session\\1\\same"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, other), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    }
    CloseHandle(first);
}

struct RefusedCase {
    std::string name;
    DWORD error;
};

TEST(KernelObjectNames, RefusedNamesCreateNothing)
{
    const RefusedCase cases[] = {
        {"Global\\" + std::string(254, 'x'), ERROR_FILENAME_EXCED_RANGE},  // 261 characters
        {std::string(261, 'y'), ERROR_FILENAME_EXCED_RANGE},
        {"Global\\", ERROR_INVALID_NAME},
        {"Local\\", ERROR_INVALID_NAME},
        {"a\\b", ERROR_PATH_NOT_FOUND},
        {"Global\\..\\..\\escape", ERROR_PATH_NOT_FOUND},
        {"Session\\x\\name", ERROR_PATH_NOT_FOUND},
        {"Session\\\\name", ERROR_PATH_NOT_FOUND},
        {"Session\\1", ERROR_PATH_NOT_FOUND},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(0);
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        SetLastError(0);
        EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        SetLastError(0);
        EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    for (const std::string& entry : EverythingUnderRoot())
        EXPECT_EQ(entry.rfind("kernel", 0), 0u) << entry;
    if (Exists(KernelFolder())) {
        for (const auto& space : std::filesystem::directory_iterator(KernelFolder()))
            EXPECT_TRUE(std::filesystem::is_empty(space.path())) << space.path();
    }
}

TEST(KernelObjectNames, NamesOfTheLongestLengthWork)
{
    const std::string global = "Global\\" + std::string(253, 'g');  // 260 characters
    const std::string bare = std::string(260, 'b');
    for (const std::string& name : {global, bare}) {
        const HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        ASSERT_NE(mutex, nullptr);
        const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
        EXPECT_NE(opened, nullptr);
        CloseHandle(opened);
        CloseHandle(mutex);
    }
}

TEST(KernelObjectNames, HostileNamesStayInsideTheirFolder)
{
    const std::string names[] = {
        "../../outside", "Global\\../../../outside", "a/b", "..", ".", "Local\\/etc/passwd",
        std::string(200, '.') + "/x",  // long enough to be known by its digest
        "Global\\%2E%2E", "name\nwith\tcontrols", std::string("\xC3\xA9t\xC3\xA9"),
    };
    std::set<std::string> files;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, name.c_str());
        ASSERT_NE(mapping, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
        const HANDLE opened = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
        EXPECT_NE(opened, nullptr);
        CloseHandle(opened);
        // Left open: every name has its own file, each directly in a
        // namespace folder.
    }
    for (const std::string& entry : EverythingUnderRoot()) {
        EXPECT_EQ(entry.rfind("kernel", 0), 0u) << entry;
        const size_t depth = size_t(std::count(entry.begin(), entry.end(), '/'));
        EXPECT_LE(depth, 2u) << entry;
        if (depth == 2)
            files.insert(entry);
    }
    EXPECT_EQ(files.size(), std::size(names));
}

TEST(KernelObjectNames, LongNamesOfManySignsStayApart)
{
    // Both escape to far more than a file name may hold.
    const std::string first = "Global\\" + std::string(200, '.') + "1";
    const std::string second = "Global\\" + std::string(200, '.') + "2";
    const HANDLE a = CreateMutexA(nullptr, FALSE, first.c_str());
    ASSERT_NE(a, nullptr);
    const HANDLE b = CreateMutexA(nullptr, FALSE, second.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    const HANDLE again = CreateMutexA(nullptr, FALSE, first.c_str());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(again);
    CloseHandle(b);
    CloseHandle(a);
}

TEST(KernelObjectNames, KindsShareTheNamespace)
{
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\shared");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Global\\shared"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\shared"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Global\\map");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Global\\map"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\map"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(mapping);
    CloseHandle(mutex);
}

TEST(KernelObjectNames, ObjectsAreOwnerOnlyWhateverTheAttributesSay)
{
    const mode_t previous = umask(0);
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE mutex = CreateMutexA(&attributes, FALSE, "Global\\private");
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 8, "private");
    umask(previous);
    ASSERT_NE(mutex, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(Mode(KernelFolder()), 0700u);
    EXPECT_EQ(Mode(KernelFolder() + "/Global"), 0700u);
    EXPECT_EQ(Mode(KernelFolder() + "/Session1"), 0700u);
    EXPECT_EQ(Mode(KernelFolder() + "/Global/private"), 0600u);
    EXPECT_EQ(Mode(KernelFolder() + "/Session1/private"), 0600u);
    CloseHandle(mapping);
    CloseHandle(mutex);
}

TEST(KernelObjectNames, UnnamedObjectsLeaveNoName)
{
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* bytes = static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    bytes[99] = 7;
    EXPECT_EQ(bytes[99], 7);
    for (const auto& space : std::filesystem::directory_iterator(KernelFolder()))
        EXPECT_TRUE(std::filesystem::is_empty(space.path())) << space.path();
    EXPECT_TRUE(UnmapViewOfFile(bytes));
    CloseHandle(mapping);
    CloseHandle(mutex);
}

// --- lifetime -------------------------------------------------------------------

TEST(KernelObjectLifetime, TheLastCloseAnywhereRemovesTheObject)
{
    Peer peer([](Peer& self) {
        const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\lifetime");
        self.Send(mutex ? 'h' : 'x');
        self.Receive();
        CloseHandle(mutex);
        self.Send('c');
        self.Receive();
    });
    ASSERT_EQ(peer.Receive(), 'h');
    const HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\lifetime");
    ASSERT_NE(mutex, nullptr);
    ASSERT_EQ(peer.Ask('c'), 'c');  // the creator closed; this process holds it still
    EXPECT_TRUE(Exists(KernelFolder() + "/Global/lifetime"));
    const HANDLE again = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\lifetime");
    EXPECT_NE(again, nullptr);
    CloseHandle(again);
    CloseHandle(mutex);
    EXPECT_FALSE(Exists(KernelFolder() + "/Global/lifetime"));
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\lifetime"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(KernelObjectLifetime, AKilledLastHolderLeavesANameThatCountsAsAbsent)
{
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "create" : "open");
        Peer peer([](Peer& self) {
            const HANDLE mapping =
                CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "Global\\orphan");
            auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
            if (bytes)
                bytes[0] = 'o';
            self.Send(bytes ? 'h' : 'x');
            self.Receive();
        });
        ASSERT_EQ(peer.Receive(), 'h');
        peer.Kill();
        const std::string file = KernelFolder() + "/Global/orphan";
        EXPECT_TRUE(Exists(file));
        if (!create) {
            EXPECT_EQ(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "Global\\orphan"), nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
            EXPECT_FALSE(Exists(file));
            continue;
        }
        const HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Global\\orphan");
        ASSERT_NE(mapping, nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
        auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[0], 0);  // made afresh, not the dead holder's
        UnmapViewOfFile(bytes);
        CloseHandle(mapping);
    }
}

TEST(KernelObjectLifetime, RacingCreatorsMakeOneObject)
{
    const int peers = 8;
    std::vector<std::unique_ptr<Peer>> racers;
    for (int i = 0; i < peers; ++i)
        racers.push_back(std::make_unique<Peer>([](Peer& self) {
            self.Receive();
            const HANDLE mapping =
                CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "Global\\race");
            const DWORD error = GetLastError();
            auto* counter = static_cast<LONG*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
            if (counter)
                InterlockedIncrement(counter);
            self.Send(!counter ? 'x' : error == ERROR_SUCCESS ? 'c' : error == ERROR_ALREADY_EXISTS ? 'o' : 'e');
            self.Receive();
        }));
    for (auto& racer : racers)
        racer->Send('g');
    int created = 0, opened = 0;
    for (auto& racer : racers) {
        const char answer = racer->Receive();
        created += answer == 'c';
        opened += answer == 'o';
    }
    EXPECT_EQ(created, 1);
    EXPECT_EQ(opened, peers - 1);
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\race");
    ASSERT_NE(mapping, nullptr);
    const auto* counter = static_cast<const LONG*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(*counter, peers);
    UnmapViewOfFile(counter);
    CloseHandle(mapping);
}

// --- another user -----------------------------------------------------------------

const uid_t cOtherUser = 65534;

// Runs `body` in a child that switched to another user; "skip" when this
// process may not switch.
std::string AsOtherUser(const std::function<std::string()>& body)
{
    return RunInChild([&] {
        if (setgid(cOtherUser) != 0 || setuid(cOtherUser) != 0)
            return std::string("skip");
        return body();
    });
}

TEST(KernelObjectOwners, AnotherUsersObjectsAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    // This user's object, asked for by another user.
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, "Global\\mine");
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(AsOtherUser([] {
                  const HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "Global\\mine");
                  const DWORD openError = GetLastError();
                  const HANDLE created = CreateMutexA(nullptr, FALSE, "Global\\mine");
                  return std::to_string(opened == nullptr) + std::to_string(openError) +
                         std::to_string(created == nullptr) + std::to_string(GetLastError());
              }),
              "1515");
    CloseHandle(mutex);

    // Another user's object in a root both may enter, asked for by this user
    // (whom the file system would let in).
    const std::string shared = TestSandboxRoot() + "/shared-root";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(chmod(TestSandboxRoot().c_str(), 0711), 0);
    ASSERT_EQ(chown(shared.c_str(), cOtherUser, cOtherUser), 0);
    setenv("STANDIN_ROOT", shared.c_str(), 1);
    Peer other([](Peer& self) {
        if (setgid(cOtherUser) != 0 || setuid(cOtherUser) != 0)
            return self.Send('x');
        const HANDLE theirs = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Global\\theirs");
        self.Send(theirs ? 'h' : 'x');
        self.Receive();
    });
    ASSERT_EQ(other.Receive(), 'h');
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "Global\\theirs"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "Global\\theirs"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Exists(shared + "/kernel/Global/theirs"));
}

TEST(KernelObjectTexts, EveryCodeTheCallsGiveHasItsText)
{
    const DWORD codes[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                           ERROR_INVALID_HANDLE, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER,
                           ERROR_CALL_NOT_IMPLEMENTED, ERROR_INVALID_NAME, ERROR_BUSY,
                           ERROR_ALREADY_EXISTS, ERROR_FILENAME_EXCED_RANGE, WAIT_TIMEOUT,
                           ERROR_NOT_OWNER, ERROR_INVALID_ADDRESS};
    for (const DWORD code : codes) {
        char text[512];
        EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr),
                  0u)
            << code;
    }
    char text[512];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_INVALID_ADDRESS, 0, text, sizeof text, nullptr);
    EXPECT_STREQ(text, "Attempt to access invalid address.\r\n");
}

}  // namespace
