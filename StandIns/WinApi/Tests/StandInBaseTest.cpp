/*
 * Tests the base StandIn layer: how POSIX errno values map to Windows error codes, per-thread last
 * errors, English system message texts and how the requested language picks them, sandbox
 * configuration, drive-letter path mapping, UTF-8/UTF-16 conversion, the handle table, and the
 * threading primitives. The tests share process-wide state: the sandbox root from TestSandboxRoot,
 * and the STANDIN_LANGUAGE environment setting, which a test must unset when it finishes so later
 * tests see the default language. Last-error values are per thread, so each check reads the error
 * on the thread that made the call.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "StandIn.h"
#include "TestSandbox.h"

namespace {

// One mapping row. The path matters only for ENOENT and ENOTDIR, where whether the parent folder
// exists decides between file-not-found and path-not-found.
struct ErrnoCase {
    int error;
    const char* path;  // relative to the sandbox; decides 2 vs 3
    DWORD expected;
};

TEST(StandInErrors, ErrnoMapsToWindowsCodes)
{
    const std::string root = TestSandboxRoot();
    // "present" exists and "absent" does not. So ENOENT on present/missing.txt maps to
    // ERROR_FILE_NOT_FOUND, while the same errno under absent maps to ERROR_PATH_NOT_FOUND.
    std::filesystem::create_directories(root + "/present");
    const ErrnoCase cases[] = {
        {ENOENT, "/present/missing.txt", ERROR_FILE_NOT_FOUND},
        {ENOENT, "/absent/missing.txt", ERROR_PATH_NOT_FOUND},
        {ENOTDIR, "/present/file/x", ERROR_PATH_NOT_FOUND},
        {EEXIST, "", ERROR_ALREADY_EXISTS},
        {EACCES, "", ERROR_ACCESS_DENIED},
        {EPERM, "", ERROR_ACCESS_DENIED},
        {ENOTEMPTY, "", ERROR_DIR_NOT_EMPTY},
        {EWOULDBLOCK, "", ERROR_SHARING_VIOLATION},
        {EBADF, "", ERROR_INVALID_HANDLE},
        {ENOSPC, "", ERROR_DISK_FULL},
        {EDQUOT, "", ERROR_DISK_FULL},
        {EFBIG, "", ERROR_DISK_FULL},
        {EXDEV, "", ERROR_NOT_SAME_DEVICE},
        {ENAMETOOLONG, "", ERROR_FILENAME_EXCED_RANGE},
        {EINVAL, "", ERROR_INVALID_PARAMETER},
    };
    for (const ErrnoCase& c : cases) {
        // An empty suffix gives an empty path rather than the bare root, so the rows that do not
        // depend on a path are mapped without one.
        const std::string path = *c.path ? root + c.path : std::string();
        // The errno is added to the failure message, which names the row that failed.
        EXPECT_EQ(StandIn::ErrorFromErrno(c.error, path), c.expected) << "errno " << c.error;
    }
}

TEST(StandInErrors, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // Any nonzero start value works here; the check only passes if the new thread really read its
    // own, still zero, last error.
    DWORD seenInThread = 12345;
    std::thread other([&] {
        seenInThread = GetLastError();
        SetLastError(ERROR_SHARING_VIOLATION);
    });
    other.join();
    // A fresh thread starts at 0, and its SetLastError must not reach the main thread, whose
    // earlier value survives.
    EXPECT_EQ(seenInThread, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST(StandInErrors, FormatMessageGivesEnglishSystemTexts)
{
    char16_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a newly allocated pointer through &text, which is why
    // the cast takes the pointer's address. The returned length counts characters without the
    // terminator.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::u16string(text, length), u"The system cannot find the file specified.\r\n");
    // The allocated buffer is released with LocalFree.
    LocalFree(text);

    char buffer[256];
    // The size is given in characters, and the text, with its CRLF ending, must fit together with
    // its terminator.
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_SHARING_VIOLATION, 0,
                             buffer, sizeof buffer, nullptr),
              0u);
    EXPECT_STREQ(buffer,
                 "The process cannot access the file because it is being used by another "
                 "process.\r\n");

    // A COM result wrapping a Windows error reads as that error; other
    // facilities have no text.
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80070003u, 0, buffer, sizeof buffer,
                             nullptr),
              0u);
    EXPECT_STREQ(buffer, "The system cannot find the path specified.\r\n");
    // A result from another facility finds no text; the call returns 0 and reports
    // ERROR_MR_MID_NOT_FOUND.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80040003u, 0, buffer, sizeof buffer,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));

    // A language the stand-in has no texts for fails the way a missing MUI file does.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND,
                             MAKELANGID(0x07, 0x01), buffer, sizeof buffer, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));

    // A buffer one unit too small is refused.
    char tiny[4];
    // The 4-character buffer cannot hold the message, and the call fails instead of truncating.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, tiny,
                             sizeof tiny, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(StandInErrors, DefaultLanguagesOfFormatMessageFollowTheSetting)
{
    char buffer[256];
    const DWORD userDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    const DWORD systemDefault = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);
    const DWORD englishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // With the setting at de-DE, both the user default and the system default resolve to a
    // language that has no texts. SetLastError(0) before each call makes sure the error checked
    // comes from that call.
    setenv("STANDIN_LANGUAGE", "de-DE", 1);
    for (DWORD language : {userDefault, systemDefault}) {
        SetLastError(0);
        EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, language, buffer,
                                 sizeof buffer, nullptr),
                  0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_LANG_NOT_FOUND));
    }
    // English asked for by name, and the neutral search, still find the text.
    for (DWORD language : {englishUS, DWORD(0)}) {
        ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, language, buffer,
                                 sizeof buffer, nullptr),
                  0u);
        EXPECT_STREQ(buffer, "Access is denied.\r\n");
    }
    // An English variant other than en-US is accepted for the system default.
    setenv("STANDIN_LANGUAGE", "en-GB", 1);
    EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, systemDefault, buffer,
                             sizeof buffer, nullptr),
              0u);
    // Later tests expect the default language again.
    unsetenv("STANDIN_LANGUAGE");
}

TEST(StandInConfig, SandboxRootComesFromTheTestMain)
{
    // Root() must equal the path the test main configured, drive C is the drive_c folder directly
    // under it, and Setting returns the fallback for a name that is not set.
    EXPECT_EQ(StandIn::Root(), TestSandboxRoot());
    EXPECT_EQ(StandIn::DriveCFolder(), TestSandboxRoot() + "/drive_c");
    EXPECT_EQ(StandIn::Setting("STANDIN_SURELY_UNSET_SETTING", "fallback"), "fallback");
}

TEST(StandInPaths, WindowsAndPosixRoundTripOnBothDrives)
{
    const std::string driveC = StandIn::DriveCFolder();
    const struct {
        std::u16string windows;
        std::string posix;
    } cases[] = {
        {u"C:\\Users\\me\\file.txt", driveC + "/Users/me/file.txt"},
        {u"C:\\", driveC},
        {u"Z:\\usr\\share\\doc", "/usr/share/doc"},
        {u"Z:\\", "/"},
    };
    for (const auto& c : cases) {
        std::string mapped;
        ASSERT_TRUE(StandIn::ToPosixPath(c.windows, mapped));
        EXPECT_EQ(mapped, c.posix);
        EXPECT_EQ(StandIn::ToWindowsPath(mapped), c.windows);
    }
}

TEST(StandInPaths, PosixPathUnderTheRootMapsToDriveC)
{
    const std::string posix = StandIn::DriveCFolder() + "/ProgramData/Quorvel";
    EXPECT_EQ(StandIn::ToWindowsPath(posix), u"C:\\ProgramData\\Quorvel");
    // The root itself is above drive_c: it is reached through Z:.
    const std::u16string viaZ = StandIn::ToWindowsPath(StandIn::Root() + "/kernel");
    EXPECT_EQ(viaZ.substr(0, 3), u"Z:\\");
    std::string back;
    ASSERT_TRUE(StandIn::ToPosixPath(viaZ, back));
    EXPECT_EQ(back, StandIn::Root() + "/kernel");
}

TEST(StandInPaths, LongPrefixSlashesAndUnmappedDrives)
{
    std::string posix;
    ASSERT_TRUE(StandIn::ToPosixPath(u"\\\\?\\Z:\\tmp\\a", posix));
    EXPECT_EQ(posix, "/tmp/a");
    // A lowercase drive letter and forward slashes are accepted, and the trailing slash is
    // dropped.
    ASSERT_TRUE(StandIn::ToPosixPath(u"z:/tmp/b/", posix));
    EXPECT_EQ(posix, "/tmp/b");
    // Drives other than C: and Z:, and UNC paths, have no mapping and return false.
    EXPECT_FALSE(StandIn::ToPosixPath(u"Q:\\nothing", posix));
    EXPECT_FALSE(StandIn::ToPosixPath(u"\\\\server\\share\\x", posix));
}

TEST(StandInText, Utf16AndUtf8RoundTrip)
{
    // The text holds code points that take one, two, three and four UTF-8 bytes; the last one
    // comes from a surrogate pair.
    const std::u16string text = u"A\u00e9\u3042\U0001F600z";
    EXPECT_EQ(StandIn::ToUtf8(text), "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80z");
    EXPECT_EQ(StandIn::ToUtf16(StandIn::ToUtf8(text)), text);
    // A lone high surrogate is converted to U+FFFD rather than dropped or passed through.
    EXPECT_EQ(StandIn::ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Counts live instances so the test can see exactly when the handle table deletes its object.
struct Counted : StandIn::HandleObject {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;

TEST(StandInHandles, CloseHandleDeletesOnceAndRefusesStaleHandles)
{
    // RegisterHandle takes ownership of the new object. The first CloseHandle deletes it; a second
    // close fails with ERROR_INVALID_HANDLE, and a look-up returns null.
    HANDLE handle = StandIn::RegisterHandle(new Counted);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_NE(StandIn::LookupHandleAs<Counted>(handle), nullptr);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(StandIn::LookupHandle(handle), nullptr);
    // Closing the current-process pseudo handle succeeds.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST(StandInSync, CriticalSectionIsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The section is recursive, so the owning thread can enter it a second time.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    BOOL otherGotIt = TRUE;
    // Another thread is refused while the section is held.
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);
    LeaveCriticalSection(&section);
    // Two leaves match the two entries; only after both can another thread take the section, and
    // that thread leaves again before DeleteCriticalSection.
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        if (otherGotIt)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);
}

TEST(StandInSync, InterlockedCountsAcrossThreads)
{
    // Each iteration adds +1, +2 and -1, a net +2. With 4 threads × 10000 iterations × 2 the total
    // is 80000, and it comes out exactly only if every operation is atomic.
    volatile LONG counter = 0;
    std::thread threads[4];
    for (auto& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i) {
                InterlockedIncrement(&counter);
                InterlockedExchangeAdd(&counter, 2);
                InterlockedDecrement(&counter);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 80000);
    // Compare-exchange returns the previous value and swaps only on a match. 80000 matches, so the
    // counter becomes 5. 1 does not match, so it stays 5 and 5 is returned. Exchange then returns
    // 5 and stores 9.
    EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 80000), 80000);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 7, 1), 5);
    EXPECT_EQ(InterlockedExchange(&counter, 9), 5);
    EXPECT_EQ(counter, 9);
}

TEST(StandInSync, ThreadLocalStorageIsPerThread)
{
    const DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    ASSERT_TRUE(TlsSetValue(index, &mine));
    void* seen = &mine;
    // A new thread sees null at an index it never set, and its own value does not replace the main
    // thread's.
    std::thread([&] {
        seen = TlsGetValue(index);
        TlsSetValue(index, &theirs);
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(TlsGetValue(index), &mine);
    EXPECT_TRUE(TlsFree(index));
}

TEST(StandInSync, ProcessAndThreadIds)
{
    // The process id is the POSIX pid; thread ids are nonzero and differ between threads.
    EXPECT_EQ(GetCurrentProcessId(), DWORD(getpid()));
    DWORD otherThread = 0;
    std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
    EXPECT_NE(otherThread, GetCurrentThreadId());
    EXPECT_NE(otherThread, 0u);
}

}  // namespace
