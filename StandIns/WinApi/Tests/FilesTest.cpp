// CreateFileW and the calls on its handles: dispositions, share modes within
// one process and across two, read-only and hidden files, times, byte-range
// locks, large and long-named files.
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FileTestSupport.h"
#include "TestLimits.h"

namespace {

using namespace FileTests;

class Files : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(CPosix("work")); }
};

// --- dispositions ----------------------------------------------------------

struct DispositionCase {
    // The disposition under test, passed as the fourth argument to Open.
    DWORD disposition;
    // Whether the file is written with "old" before the open, so each disposition is tried once on
    // an existing file and once on a missing one.
    bool exists;
    // Whether CreateFileW must return a handle; false means INVALID_HANDLE_VALUE is expected.
    bool opens;
    // The value GetLastError must give right after the open, whether it succeeded or failed;
    // ERROR_ALREADY_EXISTS marks a success that met an existing file.
    DWORD lastError;
    // An empty string means the file exists and was created or truncated to nothing; "old" means
    // it was left untouched.
    const char* contentAfter;  // null: the file must not exist afterwards
};

// The table covers five dispositions, each on an existing and a missing file. For example,
// TRUNCATE_EXISTING on an existing "old" file opens it, reports ERROR_SUCCESS and leaves it empty.
TEST_F(Files, EveryDispositionOnExistingAndMissingFiles)
{
    // Expected from the CreateFileW documentation.
    const DispositionCase cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    // Numbers the cases so each one works on its own file (d0.txt to d9.txt), and no case sees a
    // file left by an earlier one.
    int index = 0;
    for (const DispositionCase& c : cases) {
        const std::string name = "work/d" + std::to_string(index++) + ".txt";
        if (c.exists)
            WriteText(CPosix(name), "old");
        // Puts a value no call returns into the last error, so a successful open that never
        // touched it cannot pass an ERROR_SUCCESS check by chance.
        SetLastError(12345);
        const HANDLE file = Open(CPath(name), GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        // The trace is set after the open but still tags every expectation below it with the
        // file's name.
        SCOPED_TRACE(name);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        // Checked for failures and successes alike, because CREATE_ALWAYS and OPEN_ALWAYS succeed
        // yet report ERROR_ALREADY_EXISTS when the file was there.
        EXPECT_EQ(GetLastError(), c.lastError);
        if (file != INVALID_HANDLE_VALUE) {
            // The handle is closed before the checks below, so the content read back is what the
            // disposition left.
            EXPECT_TRUE(CloseHandle(file));
        }
        // Only the two failed opens of a missing file expect no file; every other case leaves one
        // behind.
        EXPECT_EQ(PosixExists(CPosix(name)), c.contentAfter != nullptr);
        if (c.contentAfter) {
            EXPECT_EQ(ReadText(CPosix(name)), c.contentAfter);
        }
    }
}

// A missing folder inside the path gives ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND, even for
// the dispositions that would create the file.
TEST_F(Files, MissingFolderOnTheWayIsPathNotFound)
{
    // OPEN_ALWAYS and CREATE_ALWAYS are included to show that a create never makes the folders
    // leading to the file.
    for (DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS}) {
        EXPECT_EQ(Open(CPath("work/absent/x.txt"), GENERIC_WRITE, 0, disposition),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    }
    // None of the four opens may have created "absent" on the way.
    EXPECT_FALSE(PosixExists(CPosix("work/absent")));
}

// A folder handle needs FILE_FLAG_BACKUP_SEMANTICS; with it, even GENERIC_WRITE is granted.
TEST_F(Files, FoldersOpenOnlyWithBackupSemantics)
{
    std::filesystem::create_directories(CPosix("work/folder"));
    // Without the flag, opening a folder is refused as access denied, not as not found.
    EXPECT_EQ(Open(CPath("work/folder"), GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    const HANDLE folder =
        Open(CPath("work/folder"), GENERIC_WRITE, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD count = 0;
    // A folder handle gives no data, so a one-byte read fails.
    EXPECT_FALSE(ReadFile(folder, &byte, 1, &count, nullptr));
    EXPECT_TRUE(CloseHandle(folder));
    // CREATE_NEW on a name that is already a folder fails just as it would on an existing file.
    EXPECT_EQ(Open(CPath("work/folder"), GENERIC_READ, 0, CREATE_NEW, FILE_FLAG_BACKUP_SEMANTICS),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
}

// --- reading, writing and the file pointer ---------------------------------

TEST_F(Files, ReadWriteAndMoveThePointer)
{
    // CREATE_NEW with no sharing: the test is the file's only user.
    const HANDLE file = Open(CPath("work/rw.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &count, nullptr));
    EXPECT_EQ(count, 11u);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    // Size 11 is the base for the FILE_END moves below.
    EXPECT_EQ(size.QuadPart, 11);

    struct Move {
        LONGLONG distance;
        DWORD method;
        LONGLONG expected;
    };
    // Traced on the 11-byte file: 6 from the start gives 6; -3 from there gives 3; -2 from the end
    // gives 9; 5 past the end gives 16, which is allowed and does not grow the file; 0 from the
    // start rewinds.
    const Move moves[] = {{6, FILE_BEGIN, 6}, {-3, FILE_CURRENT, 3}, {-2, FILE_END, 9},
                          {5, FILE_END, 16}, {0, FILE_BEGIN, 0}};
    for (const Move& m : moves) {
        LARGE_INTEGER distance, now;
        distance.QuadPart = m.distance;
        // The third argument receives the new position, so each move checks where the pointer
        // lands.
        ASSERT_TRUE(SetFilePointerEx(file, distance, &now, m.method));
        EXPECT_EQ(now.QuadPart, m.expected);
    }
    LARGE_INTEGER before;
    before.QuadPart = -1;
    // A position before the start is refused with ERROR_NEGATIVE_SEEK. The last successful move
    // left the pointer at 0, and the read below sets it again anyway.
    EXPECT_FALSE(SetFilePointerEx(file, before, nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));

    LARGE_INTEGER six;
    six.QuadPart = 6;
    ASSERT_TRUE(SetFilePointerEx(file, six, nullptr, FILE_BEGIN));
    char text[32] = {};
    // The buffer is bigger than what is left, so count says how much was read: the 5 bytes from
    // offset 6.
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &count, nullptr));
    EXPECT_EQ(std::string(text, count), "world");
    // At the end a read succeeds with nothing.
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &count, nullptr));
    // A read at end of file succeeds with count 0. A loop reading until count is 0 relies on this.
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(CloseHandle(file));
    // The size stays 11 although the pointer once stood at 16: moving past the end alone writes
    // nothing.
    EXPECT_EQ(ReadText(CPosix("work/rw.bin")), "hello world");
}

// Both handles share reading and writing so they can coexist. Each is refused the operation its
// access mask lacks.
TEST_F(Files, HandlesOnlyDoWhatTheirAccessAllows)
{
    WriteText(CPosix("work/a.txt"), "abc");
    const HANDLE reader = Open(CPath("work/a.txt"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    const HANDLE writer = Open(CPath("work/a.txt"), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    char byte;
    // A write through a GENERIC_READ handle fails with ERROR_ACCESS_DENIED. The read below
    // confirms it changed nothing.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The writer's pointer starts at 0, so 'X' replaces 'a' in the file.
    EXPECT_TRUE(WriteFile(writer, "X", 1, &count, nullptr));
    // The reader has its own pointer, still at 0, and sees the byte the other handle just wrote.
    EXPECT_TRUE(ReadFile(reader, &byte, 1, &count, nullptr));
    EXPECT_EQ(byte, 'X');
    CloseHandle(reader);
    CloseHandle(writer);
    // Closing a handle twice fails with ERROR_INVALID_HANDLE. The first two closes are left
    // unchecked.
    EXPECT_FALSE(CloseHandle(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// FILE_FLAG_DELETE_ON_CLOSE: the file is visible while the handle is open and gone once its only
// handle closes.
TEST_F(Files, DeleteOnCloseRemovesTheFileWithItsHandle)
{
    const HANDLE file = Open(CPath("work/scratch.tmp"), GENERIC_READ | GENERIC_WRITE, 0,
                             CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The name exists while the handle is open; the delete waits for the close.
    EXPECT_TRUE(PosixExists(CPosix("work/scratch.tmp")));
    CloseHandle(file);
    EXPECT_FALSE(PosixExists(CPosix("work/scratch.tmp")));
}

// --- share modes -------------------------------------------------------------

enum Kind { kRead, kWrite, kDelete };
// The access right for each Kind, indexed by the enum. The order must match kRead, kWrite,
// kDelete.
const DWORD kAccessOf[] = {GENERIC_READ, GENERIC_WRITE, DELETE};
// The share flag matching each Kind in kAccessOf. Its values 1, 2 and 4 let a loop from 0 to 7
// reach every share mask.
const DWORD kShareOf[] = {FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE};
// Names for the failure messages, in the same enum order.
const char* const kKindName[] = {"read", "write", "delete"};

// The Windows rule: a second open succeeds when every kind of access each
// open uses is shared by the other.
bool Compatible(Kind firstAccess, DWORD firstShare, Kind secondAccess, DWORD secondShare)
{
    // Each open's share mask must contain the flag of the other's access kind. Example: first read
    // sharing only read, then write sharing read: FILE_SHARE_READ lacks FILE_SHARE_WRITE, so the
    // second open is refused.
    return (firstShare & kShareOf[secondAccess]) && (secondShare & kShareOf[firstAccess]);
}

// One hand-checked pair of opens, in raw access masks rather than Kinds, so rows with mixed masks
// or no data access can be written down.
struct MatrixRow {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    // Whether the second open must succeed. When it fails, the test also expects
    // ERROR_SHARING_VIOLATION.
    bool opens;
};

// Rows worked out by hand from the table in the documentation of
// "Creating and Opening Files", mixed access masks included.
const MatrixRow kDocumentedRows[] = {
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ,
     false},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ,
     FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
    {DELETE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_DELETE, true},
    {GENERIC_READ, FILE_SHARE_READ, DELETE, FILE_SHARE_READ, false},
    // No data access (attributes only) meets no share mode.
    {FILE_READ_ATTRIBUTES, 0, GENERIC_READ, FILE_SHARE_READ, true},
    {GENERIC_READ, 0, FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0, true},
};

// Each test gets a fresh 4-byte "data" file in "shared.txt". path_ is its Windows-style name, set
// when the fixture object is built.
class ShareModes : public Files {
protected:
    void SetUp() override
    {
        // Runs first, so the work folder exists before the file is written into it.
        Files::SetUp();
        WriteText(CPosix("work/shared.txt"), "data");
    }
    // Built with the fixture, before SetUp runs. CPath only forms the name, so the file need not
    // exist yet.
    const std::u16string path_ = CPath("work/shared.txt");
};

// The hand-checked rows keep the matrix tests below honest: if Compatible drifts from the
// documented table, this test disagrees.
TEST_F(ShareModes, DocumentedRowsWithinOneProcess)
{
    for (const MatrixRow& row : kDocumentedRows) {
        // The first open must always succeed, because only the file's creation is done and nothing
        // else holds it.
        const HANDLE first = Open(path_, row.firstAccess, row.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        const HANDLE second = Open(path_, row.secondAccess, row.secondShare);
        // The message prints the masks in hex, because they are combinations of flags.
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, row.opens)
            << std::hex << row.firstAccess << "/" << row.firstShare << " then " << row.secondAccess
            << "/" << row.secondShare;
        // A refusal must say ERROR_SHARING_VIOLATION, not a generic error.
        if (second == INVALID_HANDLE_VALUE) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        } else {
            CloseHandle(second);
        }
        // The first handle is closed last, so the next row again starts with no open handle.
        CloseHandle(first);
    }
}

// 3 × 8 × 3 × 8 gives 576 pairs within one process, each compared with Compatible.
TEST_F(ShareModes, FullMatrixWithinOneProcess)
{
    // s1 and s2 run over every share mask from 0 to 7, because the three share flags are 1, 2 and
    // 4.
    for (Kind a1 : {kRead, kWrite, kDelete})
        for (DWORD s1 = 0; s1 < 8; ++s1)
            for (Kind a2 : {kRead, kWrite, kDelete})
                for (DWORD s2 = 0; s2 < 8; ++s2) {
                    // The first open shares s1; nothing else holds the file, so it cannot be
                    // refused.
                    const HANDLE first = Open(path_, kAccessOf[a1], s1);
                    ASSERT_NE(first, INVALID_HANDLE_VALUE);
                    const HANDLE second = Open(path_, kAccessOf[a2], s2);
                    // Only the outcome is compared here; the error code is checked in the
                    // cross-process test and in the hand-checked rows.
                    EXPECT_EQ(second != INVALID_HANDLE_VALUE, Compatible(a1, s1, a2, s2))
                        << kKindName[a1] << " sharing " << s1 << ", then " << kKindName[a2]
                        << " sharing " << s2;
                    if (second != INVALID_HANDLE_VALUE)
                        CloseHandle(second);
                    CloseHandle(first);
                }
}

// The same 576 pairs in both directions across processes. Windows applies share modes system-wide,
// so a holder in another process must count like one in this process.
TEST_F(ShareModes, FullMatrixAcrossTwoProcesses)
{
    // The helper process is started first; every Open or Close sent to it names a slot, 1 or 2,
    // for the handle it holds.
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // One first handle per (a1, s1). It stays held by the other process while all 24 second opens
    // are tried here.
    for (Kind a1 : {kRead, kWrite, kDelete})
        for (DWORD s1 = 0; s1 < 8; ++s1) {
            // The other process holds the first handle; this one opens second,
            // and then the other way round.
            ASSERT_EQ(other.Open(1, kAccessOf[a1], s1, OPEN_EXISTING, path_).result, 1u);
            // Slot 1 in the other process holds the first handle throughout this inner loop.
            for (Kind a2 : {kRead, kWrite, kDelete})
                for (DWORD s2 = 0; s2 < 8; ++s2) {
                    // Each probe handle is closed at once, so the only holder that counts is the
                    // other process's.
                    const HANDLE second = Open(path_, kAccessOf[a2], s2);
                    EXPECT_EQ(second != INVALID_HANDLE_VALUE, Compatible(a1, s1, a2, s2))
                        << "other holds " << kKindName[a1] << " sharing " << s1 << ", this opens "
                        << kKindName[a2] << " sharing " << s2;
                    if (second == INVALID_HANDLE_VALUE) {
                        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
                    } else {
                        CloseHandle(second);
                    }
                }
            // Slot 1 must close before this process takes the same first access, or its open would
            // meet its own earlier handle.
            ASSERT_EQ(other.Close(1).result, 1u);

            // The reverse direction: this process holds the first handle, and the other process
            // probes through slot 2.
            const HANDLE first = Open(path_, kAccessOf[a1], s1);
            ASSERT_NE(first, INVALID_HANDLE_VALUE);
            for (Kind a2 : {kRead, kWrite, kDelete})
                for (DWORD s2 = 0; s2 < 8; ++s2) {
                    // The reply carries a result of 1 for a handle and 0 otherwise, plus the error
                    // the other process saw.
                    const FileHolder::Reply reply =
                        other.Open(2, kAccessOf[a2], s2, OPEN_EXISTING, path_);
                    // A refusal in the other process must also be caused by sharing, which the
                    // else branch checks through reply.error.
                    EXPECT_EQ(reply.result == 1, Compatible(a1, s1, a2, s2))
                        << "this holds " << kKindName[a1] << " sharing " << s1 << ", other opens "
                        << kKindName[a2] << " sharing " << s2;
                    if (reply.result == 1) {
                        // Slot 2 is freed after each successful probe, so it can be reused for the
                        // next one.
                        other.Close(2);
                    } else {
                        EXPECT_EQ(reply.error, DWORD(ERROR_SHARING_VIOLATION));
                    }
                }
            CloseHandle(first);
        }
}

// A share mode holds exactly as long as the handle that set it: closing it in the other process
// frees the file for this one.
TEST_F(ShareModes, LocksLastAsLongAsTheHandle)
{
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // Read access that shares nothing denies every later open, however generous that open's own
    // sharing is.
    ASSERT_EQ(other.Open(1, GENERIC_READ, 0, OPEN_EXISTING, path_).result, 1u);
    // Refused because the holder's share mask is 0, although this open shares read and write.
    EXPECT_EQ(Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
    ASSERT_EQ(other.Close(1).result, 1u);
    // Succeeds only after the other process's Close.
    const HANDLE now = Open(path_, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_NE(now, INVALID_HANDLE_VALUE);
    CloseHandle(now);
}

// DeleteFileW counts as an open asking for delete access, so any handle that does not share
// delete, here or in another process, makes it fail.
TEST_F(ShareModes, DeletingAFileOpenWithoutDeleteSharing)
{
    const HANDLE reader = Open(path_, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // This process's own handle lacks FILE_SHARE_DELETE, so the delete is refused.
    EXPECT_FALSE(DeleteFileW(path_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    CloseHandle(reader);

    FileHolder other;
    ASSERT_TRUE(other.Running());
    // Sharing read and write is not enough: FILE_SHARE_DELETE is the flag that lets a delete
    // through.
    ASSERT_EQ(other.Open(1, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, path_)
                  .result,
              1u);
    // The same refusal when the holder is in another process, and the file stays on disk.
    EXPECT_FALSE(DeleteFileW(path_.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(PosixExists(CPosix("work/shared.txt")));
    other.Close(1);

    // Sharing delete lets the file go while the handle still reads it.
    const HANDLE sharing = Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
    // The delete succeeds because the only open handle shares delete.
    EXPECT_TRUE(DeleteFileW(path_.c_str()));
    char text[8];
    DWORD count = 0;
    // The handle still reads all 4 bytes after the delete, because its data lives until the handle
    // closes.
    EXPECT_TRUE(ReadFile(sharing, text, sizeof text, &count, nullptr));
    EXPECT_EQ(std::string(text, count), "data");
    CloseHandle(sharing);
    // Once the last handle has closed, the name is gone.
    EXPECT_FALSE(PosixExists(CPosix("work/shared.txt")));
}

// --- opens racing renames in other processes --------------------------------

// A file's content as runs of letters, e.g. "B1000A3000".
std::string Runs(const std::string& text)
{
    // Builds letter-count pairs; "BBBAA" gives "B3A2". Letters that come back later start a new
    // run.
    std::string runs;
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        // Advances end to just past the run of the character at i.
        while (end < text.size() && text[end] == text[i])
            ++end;
        // operator+ of a char and a std::string gives "B" followed by the count.
        runs += text[i] + std::to_string(end - i);
        i = end;
    }
    // An empty file is spelled "empty", so a failure message is never blank.
    return runs.empty() ? "empty" : runs;
}

// `times` times: writes 4,000 of `letter` to `temporary` in 500-byte pieces
// through a new CREATE_ALWAYS handle that shares reading only, reads the file
// back by its name while still holding it, closes it and, with a `target`,
// renames the file over it. An open or a rename refused for sharing is part
// of the race and not retried. Leaves "done-<letter>" holding the first time
// the name did not hold what the handle wrote, or nothing.
void WriteLetterRepeatedly(char letter, const std::u16string& temporary, const std::u16string& target,
                           int times)
{
    // 8 pieces of 500 give the 4,000 bytes that the reader and the main test expect.
    const std::string piece(500, letter);
    std::string fault;
    // times rounds each start a new file through CREATE_ALWAYS; the writers race each other on the
    // shared temporary name.
    for (int i = 0; i < times; ++i) {
        // Sharing only read lets the checking reader in below. It keeps the other writers out with
        // a sharing violation, and a rename needing delete access fails too.
        const HANDLE file = Open(temporary, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
        // A round refused for sharing is skipped, not retried.
        if (file == INVALID_HANDLE_VALUE)
            continue;
        // The write results are not checked. The read back below catches a short or failed write
        // as a fault.
        for (int p = 0; p < 8; ++p) {
            DWORD written = 0;
            // Each WriteFile advances this handle's pointer, so the 8 pieces lie end to end.
            WriteFile(file, piece.data(), DWORD(piece.size()), &written, nullptr);
        }
        // Nobody else may write or rename the file while this handle holds
        // it. (A reading open may meet another process's delete check for a
        // moment and be refused: no text then.)
        const HANDLE reader = Open(temporary, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        // When the reading open is refused, this round has no text to check and no fault.
        if (reader != INVALID_HANDLE_VALUE) {
            // The buffer is twice the expected length, so a file longer than 4,000 bytes would
            // show up in the runs.
            std::string text(8192, '\0');
            DWORD got = 0;
            // A failed read counts as empty text and so is reported as a fault.
            if (!ReadFile(reader, &text[0], DWORD(text.size()), &got, nullptr))
                got = 0;
            CloseHandle(reader);
            text.resize(got);
            // Only the first mismatch is kept, numbered from 1, e.g. "writing C 17, the name held
            // C500".
            if (text != std::string(4000, letter) && fault.empty())
                fault = std::string("writing ") + letter + " " + std::to_string(i + 1) + ", the name held " +
                        Runs(text);
        }
        // The write handle is closed before the rename, because while open it denies the delete
        // access MoveFileExW needs.
        CloseHandle(file);
        // Only A and B pass a target; a rename refused for sharing just leaves this round's text
        // unplaced.
        if (!target.empty())
            MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    // The done file appears only when all rounds are over. The main test polls for it, so the file
    // is written even when fault is empty.
    WriteText(CPosix("work/done-") + letter, fault);
}

// Four child processes write the same temporary name while this process keeps reading the target
// through POSIX calls; any read that is not 4,000 copies of one letter is a fault.
TEST_F(Files, AnOpenNeverCutsAFileThatAnotherProcessRenamedMeanwhile)
{
    const std::u16string temporary = CPath("work/t.tmp");
    const std::u16string target = CPath("work/target");
    const std::string targetPosix = CPosix("work/target");
    // A and B rename each whole file over the target; C and D only write.
    const char letters[] = {'A', 'B', 'C', 'D'};
    // The first fault from any source. It also stops further rounds.
    std::string fault;
    // Up to 3 rounds, to make a rare interleaving more likely to show.
    for (int round = 0; round < 3 && fault.empty(); ++round) {
        // The target and the done files are removed first, so this round's polling waits only for
        // this round's writers.
        unlink(targetPosix.c_str());
        for (char letter : letters)
            unlink((CPosix("work/done-") + letter).c_str());
        std::vector<std::unique_ptr<ChildProcess>> writers;
        // One child per letter. The lambda captures letter by value, so each child writes its own
        // letter.
        for (char letter : letters)
            writers.emplace_back(new ChildProcess([&, letter](ChildProcess&) {
                // Letters before 'C' (A and B) rename over the target; C and D pass an empty
                // target and only write.
                WriteLetterRepeatedly(letter, temporary, letter < 'C' ? target : u"", 1000);
            }));
        // Windows gives an open the file or refuses it, and a handle that
        // denies delete keeps the file from being renamed: the target only
        // ever holds one writer's whole text.
        long reads = 0;
        // True once all four done files exist, i.e. every writer has finished its 1,000 rounds.
        const auto allDone = [&] {
            for (char letter : letters)
                if (!PosixExists(CPosix("work/done-") + letter))
                    return false;
            return true;
        };
        // Busy polling: this loop reads the target as often as it can while the writers run.
        while (!allDone()) {
            // A plain POSIX open, so no Windows share mode on this side shapes what is seen.
            const int fd = open(targetPosix.c_str(), O_RDONLY | O_CLOEXEC);
            // The target may be absent, before the first rename or after the unlink; the loop then
            // tries again.
            if (fd < 0)
                continue;
            std::string text(8192, '\0');
            ssize_t got, total = 0;
            // read may return fewer bytes than asked, so it loops until 0 (end) or an error. Any
            // bytes past 8,192 go unread.
            while ((got = read(fd, &text[size_t(total)], text.size() - size_t(total))) > 0)
                total += got;
            close(fd);
            text.resize(size_t(total));
            ++reads;
            // Whole means exactly 4,000 bytes of the first byte's letter. An empty read fails the
            // size test.
            const bool whole = text.size() == 4000 && text.find_first_not_of(text[0]) == std::string::npos;
            if (!whole && fault.empty())
                fault = "round " + std::to_string(round + 1) + ", read " + std::to_string(reads) + ": " + Runs(text);
        }
        // Waits for each child, checks its exit code, and adds any fault the child recorded
        // through its done file.
        for (size_t i = 0; i < writers.size(); ++i) {
            ASSERT_TRUE(writers[i]->Started());
            EXPECT_EQ(writers[i]->Wait(), 0);
            // letters[i] matches writers[i], because both were built in the same order.
            const std::string seen = ReadText(CPosix("work/done-") + letters[i]);
            if (fault.empty() && !seen.empty())
                fault = "round " + std::to_string(round + 1) + ", " + seen;
        }
    }
    // Comparing with "" prints the first fault's text in a failure.
    EXPECT_EQ(fault, "");
}

// Renames and deletes of one file take turns through an exclusive flock of
// it, held for one call. A file that another program keeps under its own
// flock is not waited for without end: the delete or rename is refused as
// for a held file, and the file stays.
TEST_F(Files, AFileUnderAnotherProgramsFlockIsRefusedNotWaitedFor)
{
    // The file under the flock has known content, to prove later that the refused calls left it
    // untouched.
    WriteText(CPosix("work/flocked.txt"), "kept");
    // A descriptor of this process alone, outside the Windows calls, stands for another program.
    const int holder = open(CPosix("work/flocked.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // LOCK_EX is taken and kept until the close below.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // The delete must return at once with ERROR_SHARING_VIOLATION rather than block on the held
    // flock.
    EXPECT_FALSE(DeleteFileW(CPath("work/flocked.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // The rename of the held file is refused the same way, with flags 0.
    EXPECT_FALSE(MoveFileExW(CPath("work/flocked.txt").c_str(), CPath("work/moved.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadText(CPosix("work/flocked.txt")), "kept");
    close(holder);
    // Closing the descriptor drops its flock, and the rename and the delete both succeed.
    EXPECT_TRUE(MoveFileExW(CPath("work/flocked.txt").c_str(), CPath("work/moved.txt").c_str(), 0));
    EXPECT_TRUE(DeleteFileW(CPath("work/moved.txt").c_str()));
}

// Delete access is what a rename or delete needs: an open asking for it is
// refused where the folder holding the file or folder would refuse removing
// it, so that a caller that checks before it moves learns what the move
// would meet.
TEST_F(Files, DeleteAccessIsRefusedWhereTheFolderForbidsRemoving)
{
    // One file and one folder inside "locked", so the check covers removing both kinds of entry.
    std::filesystem::create_directories(CPosix("work/locked/sub"));
    WriteText(CPosix("work/locked/file.txt"), "data");
    // The same probes run for the file and for the sub-folder; the folder needs
    // FILE_FLAG_BACKUP_SEMANTICS, which the probe always passes.
    for (const char* item : {"work/locked/file.txt", "work/locked/sub"}) {
        const std::u16string path = CPath(item);
        // Returns the open's error, or ERROR_SUCCESS after closing a granted handle. Full sharing
        // makes sure a refusal comes from permissions, not sharing.
        const auto probe = [&](DWORD access) {
            const HANDLE handle = Open(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
            // GetLastError is read before CloseHandle can change it.
            const DWORD error = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
            if (handle != INVALID_HANDLE_VALUE)
                CloseHandle(handle);
            return error;
        };
        // Mode 0555 takes write permission away from the folder holding both entries, and so the
        // right to remove them.
        ASSERT_EQ(chmod(CPosix("work/locked").c_str(), 0555), 0);
        {
            // The checks below run only within this object's scope, after Active confirms it took
            // effect.
            const WithoutPermissionOverride asAnyUser;
            ASSERT_TRUE(asAnyUser.Active());
            // DELETE alone is enough to be refused.
            EXPECT_EQ(probe(DELETE), DWORD(ERROR_ACCESS_DENIED)) << item;
            EXPECT_EQ(probe(GENERIC_ALL), DWORD(ERROR_ACCESS_DENIED)) << item;
            // Read access touches nothing the folder forbids, so it is still granted.
            EXPECT_EQ(probe(GENERIC_READ), DWORD(ERROR_SUCCESS)) << item;
            // The move itself agrees.
            EXPECT_FALSE(MoveFileExW(path.c_str(), CPath("work/moved").c_str(), 0)) << item;
            EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED)) << item;
        }
        // Restores write permission before the next item and for the folder's later cleanup.
        ASSERT_EQ(chmod(CPosix("work/locked").c_str(), 0755), 0);
        // The check after restoring runs under the same scope, so its success comes from the mode
        // bits.
        const WithoutPermissionOverride asAnyUser;
        // With write permission back, the same DELETE open succeeds.
        EXPECT_EQ(probe(DELETE), DWORD(ERROR_SUCCESS)) << item;
    }
}

// --- attributes the stand-in keeps ------------------------------------------

TEST_F(Files, ReadOnlyIsEnforcedEvenForRoot)
{
    // The POSIX name is kept, to read the content back outside the Windows calls.
    const std::string posix = CPosix("work/locked.txt");
    WriteText(posix, "keep");
    WriteText(CPosix("work/other.txt"), "other");
    // FILE_ATTRIBUTE_READONLY alone replaces every other attribute, as the next check confirms.
    ASSERT_TRUE(SetFileAttributesW(CPath("work/locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // POSIX itself would let this process write: the refusals below are the
    // stand-in's (the tests run as root).
    ASSERT_EQ(access(posix.c_str(), W_OK), 0);
    // Exactly READONLY: the call does not add ARCHIVE.
    EXPECT_EQ(GetFileAttributesW(CPath("work/locked.txt").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));

    struct Refusal {
        DWORD access, disposition;
    };
    // Every way of gaining write access, and both dispositions that would truncate, must fail on
    // the read-only file.
    for (const Refusal r : {Refusal{GENERIC_WRITE, OPEN_EXISTING}, Refusal{GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
                            Refusal{FILE_APPEND_DATA, OPEN_EXISTING}, Refusal{GENERIC_WRITE, CREATE_ALWAYS},
                            Refusal{GENERIC_WRITE, TRUNCATE_EXISTING}}) {
        // Share mode 0 is harmless here: nothing else holds the file.
        EXPECT_EQ(Open(CPath("work/locked.txt"), r.access, 0, r.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    // A read-only file cannot be deleted.
    EXPECT_FALSE(DeleteFileW(CPath("work/locked.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Nor can it be the target a rename replaces, although the source "other.txt" is writable.
    EXPECT_FALSE(MoveFileExW(CPath("work/other.txt").c_str(), CPath("work/locked.txt").c_str(),
                             MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    // Another process sees the attribute and is refused too.
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // The other process's "attributes" command replies with what GetFileAttributesW returns there.
    EXPECT_EQ(other.Send("attributes " + StandIn::ToUtf8(CPath("work/locked.txt"))).result,
              FILE_ATTRIBUTE_READONLY);
    // The other process is refused write access too, with the same error.
    const FileHolder::Reply write = other.Open(1, GENERIC_WRITE, 0, OPEN_EXISTING, CPath("work/locked.txt"));
    EXPECT_EQ(write.result, 0u);
    EXPECT_EQ(write.error, DWORD(ERROR_ACCESS_DENIED));

    // Reading still works; clearing the attribute allows writing again.
    const HANDLE reader = Open(CPath("work/locked.txt"), GENERIC_READ, FILE_SHARE_READ);
    // Read access is still granted to a read-only file.
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    EXPECT_EQ(ReadText(posix), "keep");
    // FILE_ATTRIBUTE_NORMAL clears READONLY, after which DeleteFileW succeeds.
    ASSERT_TRUE(SetFileAttributesW(CPath("work/locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(CPath("work/locked.txt").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(CPath("work/locked.txt").c_str()));
}

// The attribute passed at creation applies to the new file, but the handle that created it still
// writes.
TEST_F(Files, ANewReadOnlyFileIsWritableThroughItsCreatingHandle)
{
    // READONLY passed as the flags argument is the attribute given to the new file.
    const HANDLE file = Open(CPath("work/new-ro.txt"), GENERIC_WRITE, 0, CREATE_NEW,
                             FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, "ok", 2, &count, nullptr));
    CloseHandle(file);
    // ARCHIVE is added to the requested attribute when the file is created.
    EXPECT_EQ(GetFileAttributesW(CPath("work/new-ro.txt").c_str()),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    // Any later write open is refused once the creating handle is closed.
    EXPECT_EQ(Open(CPath("work/new-ro.txt"), GENERIC_WRITE, 0), INVALID_HANDLE_VALUE);
}

// CREATE_ALWAYS on an existing hidden file must ask for FILE_ATTRIBUTE_HIDDEN, or it is refused.
TEST_F(Files, OverwritingAHiddenFileMustNameTheAttribute)
{
    WriteText(CPosix("work/hidden.txt"), "secret");
    const std::u16string path = CPath("work/hidden.txt");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(path.c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN));
    FileHolder other;
    ASSERT_TRUE(other.Running());
    // The attribute is visible from another process too, not only in this one.
    EXPECT_EQ(other.Send("attributes " + StandIn::ToUtf8(path)).result, FILE_ATTRIBUTE_HIDDEN);

    // Asking for NORMAL over a hidden file is refused with access denied.
    EXPECT_EQ(Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The refused open must not have truncated the file.
    EXPECT_EQ(ReadText(CPosix("work/hidden.txt")), "secret");
    // The same open asking for HIDDEN succeeds and truncates.
    const HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The open reports ERROR_ALREADY_EXISTS, as CREATE_ALWAYS does on any existing file.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(ReadText(CPosix("work/hidden.txt")), "");
    // The overwrite keeps HIDDEN and adds ARCHIVE.
    EXPECT_EQ(GetFileAttributesW(path.c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
}

// Attributes belong to the file, not to its name: a rename carries them, and a new file under the
// old name starts plain.
TEST_F(Files, AttributesFollowTheFileThroughARename)
{
    WriteText(CPosix("work/a.txt"), "a");
    ASSERT_TRUE(SetFileAttributesW(CPath("work/a.txt").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // MoveFileW without flags, onto a name that is free.
    ASSERT_TRUE(MoveFileW(CPath("work/a.txt").c_str(), CPath("work/b.txt").c_str()));
    EXPECT_EQ(GetFileAttributesW(CPath("work/b.txt").c_str()),
              DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    // A file made in its place outside the stand-in does not inherit them.
    ASSERT_TRUE(DeleteFileW(CPath("work/b.txt").c_str()));
    // Written through POSIX, not CreateFileW, after DeleteFileW removed the renamed file.
    WriteText(CPosix("work/b.txt"), "new");
    // Only ARCHIVE, because nothing of the deleted file's HIDDEN and SYSTEM attributes remains.
    EXPECT_EQ(GetFileAttributesW(CPath("work/b.txt").c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
}

// --- times -------------------------------------------------------------------

TEST_F(Files, CreationTimeIsKeptApartFromTheModificationTime)
{
    // CREATE_NEW with read and write, since SetFileTime needs write access.
    const std::u16string path = CPath("work/dated.txt");
    const HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 2010-03-02 10:20:30.777 and 2012-07-15 08:00:00 UTC, computed with
    // Python's datetime from 1601-01-01.
    const uint64_t created = 129119988307770000ull;
    // Ticks are 100-nanosecond units since 1601. Minus 116444736000000000 (1970 in those ticks)
    // and divided by 10^7, this gives 1342339200 seconds, the POSIX time checked at the end.
    const uint64_t written = 129868128000000000ull;
    // Ft turns ticks into a FILETIME and Ticks turns one back; every comparison below goes through
    // them.
    const FILETIME creation = Ft(created);
    const FILETIME lastWrite = Ft(written);
    // The last-access time is left alone by passing nullptr.
    ASSERT_TRUE(SetFileTime(file, &creation, nullptr, &lastWrite));
    FILETIME c, a, w;
    // The times read back through the same handle before it closes.
    ASSERT_TRUE(GetFileTime(file, &c, &a, &w));
    EXPECT_EQ(Ticks(c), created);
    EXPECT_EQ(Ticks(w), written);
    BY_HANDLE_FILE_INFORMATION info;
    // A second way to read the creation time by handle.
    ASSERT_TRUE(GetFileInformationByHandle(file, &info));
    EXPECT_EQ(Ticks(info.ftCreationTime), created);
    CloseHandle(file);

    WIN32_FIND_DATAW found;
    // The name lookup must agree after the handle is closed.
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(Ticks(found.ftCreationTime), created);
    EXPECT_EQ(Ticks(found.ftLastWriteTime), written);
    SYSTEMTIME calendar;
    // The creation ticks kept their 777 milliseconds, so sub-second parts survive being stored.
    ASSERT_TRUE(FileTimeToSystemTime(&found.ftCreationTime, &calendar));
    EXPECT_EQ(calendar.wYear, 2010);
    EXPECT_EQ(calendar.wMonth, 3);
    EXPECT_EQ(calendar.wDay, 2);
    // Hours and minutes are not compared here.
    EXPECT_EQ(calendar.wSecond, 30);
    EXPECT_EQ(calendar.wMilliseconds, 777);

    // The POSIX modification time is the one Windows calls last-write.
    struct stat info2;
    ASSERT_EQ(stat(CPosix("work/dated.txt").c_str(), &info2), 0);
    // The POSIX mtime equals the last-write ticks converted to seconds, as traced above.
    EXPECT_EQ(info2.st_mtim.tv_sec, 1342339200);
}

// A read-only handle may not change times, even though the file itself is writable.
TEST_F(Files, SetFileTimeNeedsWriteAccess)
{
    WriteText(CPosix("work/t.txt"), "t");
    const HANDLE reader = Open(CPath("work/t.txt"), GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    const FILETIME time = Ft(129119988307770000ull);
    // Only the creation time is set, and that alone already needs write access.
    EXPECT_FALSE(SetFileTime(reader, &time, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
}

// --- byte-range locks ----------------------------------------------------------

TEST_F(Files, ByteRangeLocksRefuseOtherHandlesAndProcesses)
{
    // 64 bytes, enough room for the ranges below, which reach up to byte 55.
    WriteText(CPosix("work/locks.bin"), std::string(64, 'x'));
    const std::u16string path = CPath("work/locks.bin");
    // Sharing read and write lets two handles of this process and one of another open the file
    // together.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE first = Open(path, GENERIC_READ | GENERIC_WRITE, share);
    const HANDLE second = Open(path, GENERIC_READ | GENERIC_WRITE, share);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);

    // Locks bytes 10 to 14; offsets and lengths are split into low and high DWORDs.
    ASSERT_TRUE(LockFile(first, 10, 0, 5, 0));
    // Byte 12 lies inside 10 to 14.
    EXPECT_FALSE(LockFile(second, 12, 0, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    // Windows refuses an overlapping range even through the handle holding it.
    EXPECT_FALSE(LockFile(first, 8, 0, 4, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    // 15 to 19 starts right after 10 to 14.
    EXPECT_TRUE(LockFile(second, 15, 0, 5, 0));  // adjacent, not overlapping

    // A locked range cannot be read or written through another handle.
    char buffer[8];
    DWORD count = 0;
    LARGE_INTEGER at;
    at.QuadPart = 8;
    // Moves second to byte 8, so the 4-byte accesses below cover 8 to 11, which overlaps first's
    // 10 to 14.
    SetFilePointerEx(second, at, nullptr, FILE_BEGIN);
    // A read touching another handle's locked range fails, even partly and from the same process.
    EXPECT_FALSE(ReadFile(second, buffer, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    EXPECT_FALSE(WriteFile(second, "yyyy", 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    at.QuadPart = 0;
    SetFilePointerEx(second, at, nullptr, FILE_BEGIN);
    // 0 to 7 lies before every lock and reads.
    EXPECT_TRUE(ReadFile(second, buffer, 8, &count, nullptr));
    EXPECT_EQ(count, 8u);

    FileHolder other;
    ASSERT_TRUE(other.Running());
    // Slot 1 in the other process gets the same access and sharing as the two local handles.
    ASSERT_EQ(other.Open(1, GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING, path).result, 1u);
    // Asks the other process to lock at 12 for 2 bytes, which overlaps first's 10 to 14 and is
    // refused.
    const FileHolder::Reply refused = other.Send("lock 1 12 2");
    EXPECT_EQ(refused.result, 0u);
    EXPECT_EQ(refused.error, DWORD(ERROR_LOCK_VIOLATION));
    // 40 to 47 is free and granted to the other process.
    EXPECT_EQ(other.Send("lock 1 40 8").result, 1u);
    // Byte 44 lies in the other process's range.
    EXPECT_FALSE(LockFile(first, 44, 0, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    // A range another process holds refuses this process's reads and writes.
    at.QuadPart = 38;
    SetFilePointerEx(first, at, nullptr, FILE_BEGIN);
    // 38 to 41 reaches into 40 to 47, so both the read and the write fail.
    EXPECT_FALSE(ReadFile(first, buffer, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    EXPECT_FALSE(WriteFile(first, "zzzz", 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    const HANDLE third = Open(path, GENERIC_READ, share);
    ASSERT_NE(third, INVALID_HANDLE_VALUE);
    // 47 is the last byte of the other's range, so a one-byte read there fails.
    at.QuadPart = 47;
    SetFilePointerEx(third, at, nullptr, FILE_BEGIN);
    // third holds no lock of its own, and the other process's range still refuses it.
    EXPECT_FALSE(ReadFile(third, buffer, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    at.QuadPart = 48;
    SetFilePointerEx(third, at, nullptr, FILE_BEGIN);
    // Starting at 48 is past the range; the test only checks that the read succeeds.
    EXPECT_TRUE(ReadFile(third, buffer, 8, &count, nullptr));  // just after the range
    CloseHandle(third);

    // An unlock must name exactly the range that was locked.
    ASSERT_TRUE(UnlockFile(first, 10, 0, 5, 0));
    // A second unlock of the same range fails with ERROR_NOT_LOCKED.
    EXPECT_FALSE(UnlockFile(first, 10, 0, 5, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    // With 10 to 14 free, the other process's earlier-refused lock now succeeds.
    EXPECT_EQ(other.Send("lock 1 12 2").result, 1u);
    // Closing the other process's handle gives its ranges up.
    EXPECT_EQ(other.Close(1).result, 1u);
    // After the close, bytes 38 to 41 read and byte 44 locks again through first.
    at.QuadPart = 38;
    SetFilePointerEx(first, at, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(first, buffer, 4, &count, nullptr));
    EXPECT_TRUE(LockFile(first, 44, 0, 1, 0));
    CloseHandle(first);
    CloseHandle(second);
}

// --- large files and long paths ---------------------------------------------

TEST_F(Files, FiveGigabyteSparseFileReportsItsFullLength)
{
    // CREATE_NEW on a name no other test uses.
    const std::u16string path = CPath("work/large.bin");
    const HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 5 GiB is 5 × 2^30, which is 0x1_4000_0000: high part 1, low part 0x40000000.
    const int64_t length = 5ll * 1024 * 1024 * 1024;
    LARGE_INTEGER last;
    last.QuadPart = length - 1;
    // The pointer moves past the end to the last byte; nothing before it is written.
    ASSERT_TRUE(SetFilePointerEx(file, last, nullptr, FILE_BEGIN));
    DWORD count = 0;
    // One byte at length - 1 gives the file its full length.
    ASSERT_TRUE(WriteFile(file, "Z", 1, &count, nullptr));
    CloseHandle(file);

    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // The size in the find data is split into high and low 32-bit halves.
    EXPECT_EQ(found.nFileSizeHigh, 1u);
    EXPECT_EQ(found.nFileSizeLow, 0x40000000u);

    const HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size, back, now;
    ASSERT_TRUE(GetFileSizeEx(reader, &size));
    EXPECT_EQ(size.QuadPart, length);
    back.QuadPart = -1;
    // -1 from FILE_END must land on length - 1; this needs full 64-bit pointer arithmetic.
    ASSERT_TRUE(SetFilePointerEx(reader, back, &now, FILE_END));
    EXPECT_EQ(now.QuadPart, length - 1);
    char byte = 0;
    ASSERT_TRUE(ReadFile(reader, &byte, 1, &count, nullptr));
    EXPECT_EQ(byte, 'Z');
    CloseHandle(reader);
}

// A path longer than 260 units works only in the "\\?\" form, for creating, querying and listing
// alike.
TEST_F(Files, PathsLongerThanMaxPathNeedTheLongForm)
{
    // C:\work\ then folders of 50 units until the file's path passes 260.
    std::u16string folder = CPath("work");
    // Each folder adds "\", 49 letters and "0", i.e. 51 units; each level uses a different letter.
    for (int i = 0; i < 5; ++i) {
        // Traced from "C:\work" (7 units): five levels give 262 units, more than 260 already.
        folder += u"\\" + std::u16string(49, char16_t(u'a' + i)) + u"0";
        // Needs the long form too, because the folders' own path passes the limit.
        ASSERT_TRUE(CreateDirectoryW((u"\\\\?\\" + folder).c_str(), nullptr)) << i;
    }
    const std::u16string file = folder + u"\\long-named-file.txt";
    // With "\long-named-file.txt" (20 units) the full path is 282 units.
    ASSERT_GT(file.size(), 260u);

    // The short form of the same long path is refused with ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(Open(file, GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    const HANDLE created = Open(u"\\\\?\\" + file, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(created, "deep", 4, &count, nullptr));
    CloseHandle(created);
    // The short form stays refused for lookups after the file exists.
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW((u"\\\\?\\" + file).c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));

    WIN32_FIND_DATAW found;
    // The "*.txt" pattern must also work after a long-form prefix.
    const HANDLE search = FindFirstFileW((u"\\\\?\\" + folder + u"\\*.txt").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(found.cFileName), u"long-named-file.txt");
    FindClose(search);
}

// Without "\\?\", CreateDirectoryW takes a path of 247 units and refuses one of 248.
TEST_F(Files, CreateDirectoryStopsAt248UnitsWithoutTheLongForm)
{
    const std::u16string base = CPath("work") + u"\\";
    // The folder name's length is base-relative, so the whole path is exactly 247 units whatever
    // CPath returns for "work".
    const std::u16string fits = base + std::u16string(247 - base.size(), u'f');
    const std::u16string tooLong = base + std::u16string(248 - base.size(), u'g');
    // Confirms the trace: base plus name comes to 247.
    ASSERT_EQ(fits.size(), 247u);
    EXPECT_TRUE(CreateDirectoryW(fits.c_str(), nullptr));
    // The one unit more is refused with ERROR_FILENAME_EXCED_RANGE.
    EXPECT_FALSE(CreateDirectoryW(tooLong.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
    // The same 248-unit path succeeds in the long form.
    EXPECT_TRUE(CreateDirectoryW((u"\\\\?\\" + tooLong).c_str(), nullptr));
}

// Lookup matches names case-insensitively, while entries keep the case they were created with.
TEST_F(Files, NamesIgnoreCaseAndKeepTheCaseTheyWereMadeWith)
{
    std::filesystem::create_directories(CPosix("work/Data"));
    const HANDLE file = Open(CPath("work/Data/Report.TXT"), GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    WriteFile(file, "r", 1, &count, nullptr);
    CloseHandle(file);
    EXPECT_EQ(ReadText(CPosix("work/Data/Report.TXT")), "r");

    // Every part of this path differs from the stored names only in case.
    const HANDLE again = Open(u"c:\\WORK\\data\\report.txt", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
    // CREATE_NEW sees the differently cased name as the existing file.
    EXPECT_EQ(Open(u"c:\\WORK\\data\\report.txt", GENERIC_READ, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    // Only the case changes when a file is renamed to its own name.
    ASSERT_TRUE(MoveFileW(u"C:\\work\\data\\REPORT.txt", u"c:\\work\\DATA\\report.txt"));
    // Only the file's entry takes the new case; the folder is still "Data" on disk, although the
    // target path wrote "DATA".
    EXPECT_TRUE(PosixExists(CPosix("work/Data/report.txt")));
    EXPECT_FALSE(PosixExists(CPosix("work/Data/Report.TXT")));
}

// Short-form paths are normalised before lookup: dots, mixed slashes, trailing dots and spaces,
// and relative forms all reach the same file.
TEST_F(Files, WindowsNormalisesDotsSlashesAndRelativePaths)
{
    std::filesystem::create_directories(CPosix("work/sub"));
    WriteText(CPosix("work/sub/n.txt"), "n");
    // "missing\.." works although "missing" does not exist, because ".." is resolved in the text
    // first. The trailing ". " is dropped from the last name.
    for (const char16_t* path : {u"C:\\work\\.\\sub\\..\\sub\\n.txt", u"C:/work/sub//n.txt",
                                 u"C:\\work\\sub\\n.txt. ", u"C:\\work\\missing\\..\\sub\\n.txt"}) {
        EXPECT_EQ(GetFileAttributesW(path), DWORD(FILE_ATTRIBUTE_ARCHIVE))
            << StandIn::ToUtf8(path);
    }
    // Changes this process's working folder to "work" for the relative forms below.
    ASSERT_EQ(chdir(CPosix("work").c_str()), 0);
    EXPECT_EQ(GetFileAttributesW(u"sub\\n.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // A leading "\" is rooted on the current drive.
    EXPECT_EQ(GetFileAttributesW(u"\\work\\sub\\n.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // "C:" without a separator is relative to the working folder on that drive.
    EXPECT_EQ(GetFileAttributesW(u"C:sub\\n.txt"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // Each of these characters is invalid in a name and gives ERROR_INVALID_NAME rather than not
    // found.
    for (const char16_t* bad : {u"C:\\work\\a<b", u"C:\\work\\a|b", u"C:\\work\\a?b", u"C:\\work\\a:b"}) {
        EXPECT_EQ(GetFileAttributesW(bad), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME)) << StandIn::ToUtf8(bad);
    }
    // A trailing "\" after a file's name is an invalid name too.
    EXPECT_EQ(GetFileAttributesW(u"C:\\work\\sub\\n.txt\\"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
}

// After "\\?\" a path is not normalised, so forms that the short-form test accepts fail here.
TEST_F(Files, TheLongFormIsPassedOnAsItStands)
{
    std::filesystem::create_directories(CPosix("work/sub"));
    WriteText(CPosix("work/sub/n.txt"), "n");
    WriteText(CPosix("work/sub/dot."), "d");
    // The long-form prefix in front of the sub-folder's usual path.
    const std::u16string sub = u"\\\\?\\" + CPath("work/sub");
    // '/' is no separator there, and "." and ".." are names no file system
    // entry has: each fails as an invalid name, never as a missing entry or
    // somewhere else.
    const struct {
        std::u16string path;
        // 0 marks a case that must find the file with ARCHIVE; any other value is the error
        // expected.
        DWORD error;  // 0: the file is found
    } cases[] = {
        {sub + u"\\n.txt", 0},
        {sub + u"\\dot.", 0},
        {u"\\\\?\\" + CPath("work") + u"/sub\\n.txt", ERROR_INVALID_NAME},
        {sub + u"/n.txt", ERROR_INVALID_NAME},
        {u"\\\\?\\C:/work\\sub\\n.txt", ERROR_INVALID_NAME},
        {sub + u"\\.\\n.txt", ERROR_INVALID_NAME},
        {sub + u"\\..\\sub\\n.txt", ERROR_INVALID_NAME},
        {sub + u"\\n.txt\\..", ERROR_INVALID_NAME},
        {sub + u"\\.", ERROR_INVALID_NAME},
        {sub + u"\\\\n.txt", ERROR_INVALID_NAME},
        {sub + u"\\n.txt. ", ERROR_FILE_NOT_FOUND},
        {sub + u"\\dot", ERROR_FILE_NOT_FOUND},
        {u"\\\\?\\UNC\\" + StandIn::ComputerName() + u"\\C$\\work\\sub\\..\\sub\\n.txt", ERROR_INVALID_NAME},
    };
    // Each case is judged only by GetFileAttributesW; the failure messages print the path in
    // UTF-8.
    for (const auto& c : cases) {
        const DWORD attributes = GetFileAttributesW(c.path.c_str());
        // A found case only checks the attributes, since the last error is not meaningful on
        // success.
        if (c.error == 0) {
            EXPECT_EQ(attributes, DWORD(FILE_ATTRIBUTE_ARCHIVE)) << StandIn::ToUtf8(c.path);
            continue;
        }
        // For a refused path, the attributes are INVALID_FILE_ATTRIBUTES.
        EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES) << StandIn::ToUtf8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << StandIn::ToUtf8(c.path);
    }
    // A device path is normalised as a plain one.
    EXPECT_EQ(GetFileAttributesW((u"\\\\.\\" + CPath("work") + u"/x/../sub\\.\\n.txt").c_str()),
              DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // Nothing of a refused path is made.
    EXPECT_FALSE(CreateDirectoryW((sub + u"\\..\\made").c_str(), nullptr));
    // The refusal comes as an invalid name, because ".." is not resolved in the long form.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME));
    // The refused call created nothing at the spot ".." would have reached.
    EXPECT_FALSE(PosixExists(CPosix("work/made")));
}

}  // namespace
