// The file-function table minizip works through: the open rules over
// CreateFileW, reads, writes and 64-bit positions on the handle, the recorded
// error, and the share modes another process meets.
#include <gtest/gtest.h>

#include <windows.h>

#include <QProcess>

#include "GBQCNativePath.h"
#include "ZipArchive.h"
#include "ZipFileFunctions.h"
#include "ZipTestSupport.h"

using Quorvel::ZipFileFunctions;
using namespace ZipTest;

namespace {

// Each test gets a freshly filled table. The helpers below pass the table's own opaque pointer to
// each function pointer, so the tests call the functions the way minizip does.
class ZipFileFunctionsTest : public ::testing::Test {
protected:
    // Fill runs before every test, so no stream or state carries over from an earlier test.
    void SetUp() override { ZipFileFunctions::Fill(&mTable); }

    voidpf Open(const QString& path, int mode)
    {
        // The path is converted before the open call, so zopen64_file receives UTF-16 bytes (see
        // WidePathIsTheWin32PathInUtf16) rather than the QString's own text.
        const QByteArray wide = ZipFileFunctions::WidePath(path);
        return mTable.zopen64_file(mTable.opaque, wide.constData(), mode);
    }
    uLong Read(voidpf stream, QByteArray& into, uLong size)
    {
        // The buffer is grown to the requested size for the call, then cut to the count actually
        // returned, so `into` holds only bytes that were read (empty at end of file).
        into.resize(int(size));
        const uLong n = mTable.zread_file(mTable.opaque, stream, into.data(), size);
        into.resize(int(n));
        return n;
    }
    uLong Write(voidpf stream, const QByteArray& data)
    {
        return mTable.zwrite_file(mTable.opaque, stream, data.constData(), uLong(data.size()));
    }
    ZPOS64_T Tell(voidpf stream) { return mTable.ztell64_file(mTable.opaque, stream); }
    long Seek(voidpf stream, ZPOS64_T offset, int origin)
    {
        return mTable.zseek64_file(mTable.opaque, stream, offset, origin);
    }
    int Error(voidpf stream) { return mTable.zerror_file(mTable.opaque, stream); }
    int Close(voidpf stream) { return mTable.zclose_file(mTable.opaque, stream); }

    // Whether this process can open the file now with that access and sharing.
    static DWORD TryOpen(const QString& path, DWORD access, DWORD share)
    {
        // The sandbox path is mapped to its Win32 form, so this opens the same file that the
        // table's open reached through WidePath.
        const std::u16string win32 = GBQCNativePath::toWin32(path).toStdU16String();
        const HANDLE handle =
            CreateFileW(win32.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        // The Windows error code is returned unchanged, so callers can compare it with
        // ERROR_SHARING_VIOLATION while a stream is held.
        if (handle == INVALID_HANDLE_VALUE)
            return GetLastError();
        CloseHandle(handle);
        return ERROR_SUCCESS;
    }

    // Value-initialised so that every function pointer starts null until SetUp fills the table.
    zlib_filefunc64_def mTable{};
};

// The wide path is the Win32 form of the sandbox path, with a terminating NUL. "C:\日本\ä.zip" is 11
// UTF-16 units, so the array holds (11 + 1) × 2 = 24 bytes.
TEST_F(ZipFileFunctionsTest, WidePathIsTheWin32PathInUtf16)
{
    const QString path = SandboxPath(QString::fromUtf8("drive_c/日本/ä.zip"));
    const QByteArray wide = ZipFileFunctions::WidePath(path);
    const QString expected = QString::fromUtf8("C:\\日本\\ä.zip");
    ASSERT_EQ(wide.size(), (expected.size() + 1) * 2);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(wide.constData())), expected);
    // The final two bytes are the UTF-16 terminator that CreateFileW needs, which is why the size
    // above counts one unit more than the text.
    EXPECT_EQ(wide.right(2), QByteArray(2, '\0'));
}

TEST_F(ZipFileFunctionsTest, OpenModes)
{
    const QString existing = SandboxPath(QString::fromUtf8("drive_c/ünï/existing.zip"));
    const QString missing = SandboxPath("drive_c/missing.zip");
    ASSERT_TRUE(WriteFile(existing, "0123456789"));

    // Reading (5, also 1): read access, read sharing, existing files only.
    EXPECT_EQ(Open(missing, 5), nullptr);
    // Modes 1 and 5 must behave alike: other readers may open the file, but any writer is refused
    // while the stream is open.
    for (int mode : {1, 5}) {
        voidpf stream = Open(existing, mode);
        ASSERT_NE(stream, nullptr) << mode;
        EXPECT_EQ(TryOpen(existing, GENERIC_READ, FILE_SHARE_READ), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(TryOpen(existing, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE),
                  DWORD(ERROR_SHARING_VIOLATION));
        // A write on a read-only stream transfers nothing, and the error function then reports the
        // Windows code of the failed WriteFile rather than a generic failure.
        EXPECT_EQ(Write(stream, "x"), 0u);
        EXPECT_EQ(Error(stream), int(ERROR_ACCESS_DENIED));
        EXPECT_EQ(Close(stream), 0);
    }
    // Adding (7): read and write, no sharing, existing files only.
    EXPECT_EQ(Open(missing, 7), nullptr);
    // Mode 7 shares nothing, so even a plain reader that offers full sharing gets a sharing
    // violation.
    voidpf stream = Open(existing, 7);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(TryOpen(existing, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE),
              DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Close(stream), 0);
    // Opening for adding leaves the existing ten bytes untouched; only mode 11 truncates.
    EXPECT_EQ(ReadFile(existing), QByteArray("0123456789"));
    // Creating (11): read and write, no sharing, an existing file replaced.
    stream = Open(existing, 11);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Close(stream), 0);
    EXPECT_EQ(ReadFile(existing), QByteArray());
    // Mode 11 also creates a missing file, unlike modes 5 and 7.
    stream = Open(missing, 11);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Close(stream), 0);
    EXPECT_TRUE(QFileInfo::exists(missing));
    // The first rule that applies: the existing bit alone opens for adding.
    ASSERT_TRUE(WriteFile(existing, "abc"));
    // Modes 4 and 6 open the existing file for writing without truncating it. Each round writes
    // "x" at offset 0, so "abc" becomes "xbc".
    for (int mode : {4, 6}) {
        stream = Open(existing, mode);
        ASSERT_NE(stream, nullptr) << mode;
        EXPECT_EQ(Write(stream, "x"), 1u);
        EXPECT_EQ(Close(stream), 0);
    }
    EXPECT_EQ(ReadFile(existing), QByteArray("xbc"));
    // Anything else gives no stream.
    for (int mode : {0, 2, 3})
        EXPECT_EQ(Open(existing, mode), nullptr) << mode;
    // A null filename gives no stream rather than reaching CreateFileW.
    EXPECT_EQ(mTable.zopen64_file(mTable.opaque, nullptr, 5), nullptr);
}

TEST_F(ZipFileFunctionsTest, ReadsWritesAndPositions)
{
    const QString path = SandboxPath("drive_c/data.zip");
    voidpf stream = Open(path, 11);
    ASSERT_NE(stream, nullptr);
    QByteArray data;
    // The bytes repeat every 251 positions, so a read from any offset that is not a multiple of
    // 251 away from the right one returns different bytes.
    for (int i = 0; i < 70000; ++i)
        data += char(i % 251);
    EXPECT_EQ(Write(stream, data), uLong(data.size()));
    // After the write, the position is the byte count: 70000.
    EXPECT_EQ(Tell(stream), ZPOS64_T(data.size()));
    EXPECT_EQ(Seek(stream, 100, ZLIB_FILEFUNC_SEEK_SET), 0);
    QByteArray read;
    EXPECT_EQ(Read(stream, read, 10), 10u);
    EXPECT_EQ(read, data.mid(100, 10));
    // Reading 10 bytes at 100 leaves the position at 110, and a relative seek of 5 gives 115.
    EXPECT_EQ(Seek(stream, 5, ZLIB_FILEFUNC_SEEK_CUR), 0);
    EXPECT_EQ(Tell(stream), ZPOS64_T(115));
    EXPECT_EQ(Seek(stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(Tell(stream), ZPOS64_T(data.size()));
    // Reading at the end gives nothing and records no error.
    EXPECT_EQ(Read(stream, read, 10), 0u);
    EXPECT_EQ(Error(stream), 0);
    // Origin 7 is not one of the three origins, so the seek fails with -1.
    EXPECT_EQ(Seek(stream, 0, 7), -1);
    // Positions beyond 4 GiB (a sparse file).
    const ZPOS64_T far = (ZPOS64_T(1) << 32) + 3;
    EXPECT_EQ(Seek(stream, far, ZLIB_FILEFUNC_SEEK_SET), 0);
    EXPECT_EQ(Tell(stream), far);
    EXPECT_EQ(Write(stream, "end"), 3u);
    EXPECT_EQ(Seek(stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    // The 3-byte write at `far` moves the end of the file to far + 3.
    EXPECT_EQ(Tell(stream), far + 3);
    EXPECT_EQ(Close(stream), 0);
}

// While a reader holds an archive, another process cannot open it for
// writing (32) but may read it; once closed, it may write.
TEST(ZipArchiveSharing, AnotherProcessCannotWriteWhileHeld)
{
    // Info-ZIP's zip builds held.zip, so the archive does not come from the code under test.
    const QString folder = Folder("drive_c/held");
    ASSERT_TRUE(WriteFile(folder + "/a.txt", "a"));
    ASSERT_EQ(RunProgram("zip", {"-q", "held.zip", "a.txt"}, folder).exitCode, 0);
    const QString win32 = GBQCNativePath::toWin32(folder + "/held.zip");

    QProcess holder;
    // The holder is a separate process that opens and closes files on request. It answers each
    // command with a success flag and an error code.
    holder.start(QString::fromUtf8(WINAPI_FILE_HOLDER), QStringList());
    ASSERT_TRUE(holder.waitForStarted(10000));
    // `ask` sends one line and waits up to 10 s each time for a whole answer line. It returns "no
    // answer" instead of blocking, so a dead holder makes the expectation fail rather than hang.
    auto ask = [&holder](const QString& command) {
        holder.write(command.toUtf8() + '\n');
        while (!holder.canReadLine())
            if (!holder.waitForReadyRead(10000))
                return QByteArray("no answer");
        return holder.readLine().trimmed();
    };

    Quorvel::ZipArchive archive(folder + "/held.zip");
    // StartIterate leaves the archive open, so its handle is held during the holder's requests
    // below.
    ASSERT_EQ(archive.StartIterate(), 1);
    // GENERIC_WRITE with all sharing, OPEN_EXISTING.
    EXPECT_EQ(ask("open 1 40000000 7 3 " + win32), QByteArray("0 32"));
    EXPECT_EQ(ask("open 2 80000000 7 3 " + win32), QByteArray("1 0"));
    EXPECT_EQ(ask("close 2"), QByteArray("1 0"));
    // Once the archive is closed, the same write open succeeds.
    archive.CloseArchive();
    EXPECT_EQ(ask("open 3 40000000 7 3 " + win32), QByteArray("1 0"));
    // Closing the holder's input lets it finish, so waitForFinished can return.
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

}  // namespace

namespace {

// A stream opened for reading serves reads and nearby seeks from a buffer:
// whatever the order of reads, seeks and tells, it gives the file's bytes at
// the positions asked for.
TEST_F(ZipFileFunctionsTest, BufferedReadingFollowsEverySeek)
{
    const QString path = SandboxPath("drive_c/large.zip");
    // The pattern mixes i × 131 with i / 251 so that bytes differ across the whole file. A read
    // from a wrong offset therefore shows up as wrong content.
    QByteArray data(300000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 131 + i / 251) & 0xFF);
    ASSERT_TRUE(WriteFile(path, data));
    voidpf stream = Open(path, 5);
    ASSERT_NE(stream, nullptr);

    // A fixed seed with a linear congruential step makes the 2000 operations the same on every
    // run, so a failing step number can be reproduced.
    uint32_t state = 12345;
    auto next = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        // The low 8 bits of the state are dropped because the low bits of this recurrence cycle
        // with short periods.
        return (state >> 8) % bound;
    };
    int64_t position = 0;
    for (int step = 0; step < 2000; ++step) {
        switch (next(4)) {
        case 0: {
            // Targets run up to 9 bytes past the end, so seeks beyond the file are exercised as
            // well.
            position = next(uint32_t(data.size()) + 10);
            ASSERT_EQ(Seek(stream, ZPOS64_T(position), ZLIB_FILEFUNC_SEEK_SET), 0);
            break;
        }
        case 1: {
            // The relative step lies in [-70000, 69999]. A step that would go below 0 is skipped,
            // so the model position never turns negative.
            const int64_t delta = int64_t(next(140000)) - 70000;
            if (position + delta < 0)
                break;
            ASSERT_EQ(Seek(stream, ZPOS64_T(delta), ZLIB_FILEFUNC_SEEK_CUR), 0);
            position += delta;
            break;
        }
        case 2: {
            // One read in five is large (70000–169999 bytes); the others take 1–64 bytes.
            const uLong size = next(5) == 0 ? 70000 + next(100000) : 1 + next(64);
            QByteArray read;
            const uLong got = Read(stream, read, size);
            // The expected count is the request clipped to what remains, never below 0. At 299990,
            // a 64-byte read gives 10, and any read past the end gives 0.
            const int64_t expected =
                std::max<int64_t>(0, std::min<int64_t>(int64_t(size), data.size() - position));
            ASSERT_EQ(int64_t(got), expected) << step;
            // The start is clamped to the size so that mid stays in range when the position lies
            // past the end; `got` is then 0.
            ASSERT_EQ(read, data.mid(int(std::min<int64_t>(position, data.size())), int(got)))
                << step;
            position += int64_t(got);
            break;
        }
        default:
            // Every tell must match the model position, whatever mix of reads and seeks came
            // before.
            ASSERT_EQ(Tell(stream), ZPOS64_T(position)) << step;
        }
    }
    EXPECT_EQ(Seek(stream, 0, ZLIB_FILEFUNC_SEEK_END), 0);
    EXPECT_EQ(Tell(stream), ZPOS64_T(data.size()));
    EXPECT_EQ(Error(stream), 0);
    EXPECT_EQ(Close(stream), 0);
}

}  // namespace
