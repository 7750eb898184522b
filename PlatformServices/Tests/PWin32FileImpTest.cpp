#include "PWin32FileImp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "FileObjectTestSupport.h"
#include "TestChild.h"

namespace {

// The platform handle with plain caches in place of a file object's, so the
// platform's own bookkeeping can be watched.
class ProbeFile : public PWin32FileImp {
public:
    explicit ProbeFile(const GPathName& path) : mPath(path) {}
    ~ProbeFile()
    {
        try {
            Close();
        } catch (...) {
        }
    }

    int64_t GetPos() const override
    {
        if (cachedPos == -1)
            cachedPos = GetFilePosition();
        return cachedPos;
    }
    const GPathName& GetFilePath() const override { return mPath; }

    using PWin32FileImp::GetFilePosition;
    using PWin32FileImp::Reopen;
    using PWin32FileImp::SetFilePosition;

    mutable int64_t cachedPos = 0;
    mutable int64_t cachedLength = -1;

private:
    int64_t GetCachedPos() const override { return cachedPos; }
    void SetCachedPos(int64_t position) const override { cachedPos = position; }
    int64_t GetCachedLength() const override { return cachedLength; }
    void SetCachedLength(int64_t length) const override { cachedLength = length; }
    bool GetReopenWritable() const override { return false; }

    GPathName mPath;
};

using Win32File = FileObjectTest;

const int64_t cFiveGigabytes = int64_t(5) << 30;

}  // namespace

TEST_F(Win32File, ReadingGivesWhatIsThereAndZeroAtTheEnd)
{
    WriteText("a.txt", "hello");
    ProbeFile file(CPath("a.txt"));
    file.Open(1);
    GBuffer buffer("stale content");
    EXPECT_EQ(file.Read(buffer, 100), 5) << "a short file gives only its bytes";
    EXPECT_EQ(TextOf(buffer), "hello");
    EXPECT_EQ(file.cachedPos, 5);
    EXPECT_EQ(file.Read(buffer, 100), 0);
    EXPECT_TRUE(buffer.IsEmpty()) << "the end leaves the buffer empty";
    EXPECT_EQ(file.cachedPos, 5);
}

TEST_F(Win32File, ReadingIntoABorrowedBufferNeverWritesIntoItsMemory)
{
    WriteText("a.txt", "0123456789");
    // Room enough for the read: a buffer that only looked at its room would
    // read into the borrowed array.
    static const char borrowed[32] = "abc";
    GBuffer buffer;
    buffer.SetFromStatic(borrowed, 3, sizeof borrowed);
    ProbeFile file(CPath("a.txt"));
    file.Open(1);
    EXPECT_EQ(file.Read(buffer, 10), 10);
    EXPECT_EQ(TextOf(buffer), "0123456789");
    EXPECT_STREQ(borrowed, "abc");
}

TEST_F(Win32File, AnUnknownCachedPositionIsFetchedFromTheHandle)
{
    WriteText("a.txt", "0123456789");
    ProbeFile file(CPath("a.txt"));
    file.Open(1);
    GBuffer buffer;
    file.Read(buffer, 4);
    file.cachedPos = -1;
    file.Read(buffer, 2);
    EXPECT_EQ(file.cachedPos, 6) << "taken from the handle, not added to -1";
}

TEST_F(Win32File, WritingAdvancesThePositionAndRaisesAKnownLength)
{
    ProbeFile file(CPath("w.txt"));
    file.Open(0x6);
    file.cachedLength = 3;
    EXPECT_EQ(file.Write(Chars("abcde")), 5);
    EXPECT_EQ(file.cachedPos, 5);
    EXPECT_EQ(file.cachedLength, 5) << "a known length grows with a write beyond it";
    file.cachedPos = 0;
    file.SetFilePosition();
    EXPECT_EQ(file.Write(Chars("XY")), 2);
    EXPECT_EQ(file.cachedLength, 5) << "a write inside the file keeps the length";
    file.cachedLength = -1;
    file.Write(Chars("Z"));
    EXPECT_EQ(file.cachedLength, -1) << "an unknown length stays unknown";
    EXPECT_EQ(file.Write(GBuffer()), 0) << "an empty buffer writes nothing";
    file.Close();
    EXPECT_EQ(ReadText("w.txt"), "XYZde");
}

TEST_F(Win32File, SetFilePositionMovesTheHandleToTheCachedPosition)
{
    WriteText("a.txt", "0123456789");
    ProbeFile file(CPath("a.txt"));
    file.Open(1);
    file.cachedPos = 7;
    file.SetFilePosition();
    EXPECT_EQ(file.GetFilePosition(), 7);
    GBuffer buffer;
    file.Read(buffer, 10);
    EXPECT_EQ(TextOf(buffer), "789");
    file.cachedPos = -1;
    file.SetFilePosition();
    EXPECT_EQ(file.GetFilePosition(), 10) << "an unknown position leaves the handle where it is";
}

TEST_F(Win32File, OpenFailuresCarryTheWindowsCode)
{
    WriteText("dir/present.txt", "x");
    struct Case {
        const char* path;
        int32_t mode;
        int32_t error;
    };
    const Case cases[] = {
        {"missing.txt", 0x1, ERROR_FILE_NOT_FOUND},
        {"nofolder/missing.txt", 0x1, ERROR_PATH_NOT_FOUND},
        {"missing.txt", 0x3, ERROR_FILE_NOT_FOUND},
        {"nofolder/missing.txt", 0x8 | 0x2, ERROR_PATH_NOT_FOUND},
        {"dir", 0x1, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        ProbeFile file(CPath(c.path));
        EXPECT_EQ(SystemErrorOf([&] { file.Open(c.mode); }), c.error) << c.path << " " << c.mode;
    }
}

TEST_F(Win32File, CreatingWhenMissingMakesTheMissingFolders)
{
    ProbeFile file(CPath("one/two/three/new.txt"));
    file.Open(0x2 | 0x4);
    file.Write(Chars("made"));
    file.Close();
    EXPECT_EQ(ReadText("one/two/three/new.txt"), "made");
}

TEST_F(Win32File, ReplacingAHiddenFileKeepsItHidden)
{
    WriteText("hidden.txt", "old content");
    const std::u16string native = u"C:\\hidden.txt";
    ASSERT_TRUE(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ProbeFile file(CPath("hidden.txt"));
    // Windows refuses to replace a hidden file unless the open names the
    // attribute again: the open passes the file's present attributes.
    file.Open(0x2 | 0x8);
    EXPECT_EQ(file.GetLength(), 0) << "replaced";
    file.Close();
    EXPECT_TRUE(GetFileAttributesW(native.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(Win32File, AReadOnlyFileRefusesWritingEvenToRoot)
{
    WriteText("ro.txt", "keep");
    const std::u16string native = u"C:\\ro.txt";
    ASSERT_TRUE(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
    for (int32_t mode : {0x2, 0x3, 0x6, 0xA, 0x22}) {
        ProbeFile file(CPath("ro.txt"));
        EXPECT_EQ(SystemErrorOf([&] { file.Open(mode); }), ERROR_ACCESS_DENIED) << mode;
    }
    ProbeFile reader(CPath("ro.txt"));
    reader.Open(0x1);
    GBuffer buffer;
    reader.Read(buffer, 10);
    EXPECT_EQ(TextOf(buffer), "keep");
}

namespace {

// What a second opener may do while a file is held in a mode: the share
// bits give FILE_SHARE_READ unless 0x20 is set, then FILE_SHARE_WRITE, with
// FILE_SHARE_READ too when 0x10 is set as well.
struct ShareCase {
    int32_t mode;
    DWORD access;
    DWORD share;
    bool granted;
};

const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SRW = SR | SW;

const ShareCase cShareCases[] = {
    {0x1, R, SRW, true},       {0x1, W, SRW, false},      {0x1, R, SR, true},
    {0x3, R, SRW, true},       {0x3, W, SRW, false},      {0x3, R, SR, false},
    {0x13, R, SRW, true},      {0x13, W, SRW, false},     {0x23, R, SRW, false},
    {0x23, W, SRW, true},      {0x23, W, SW, false},      {0x33, R, SRW, true},
    {0x33, W, SRW, true},      {0x33, R | W, SRW, true},  {0x31, R, SR, true},
    {0x31, W, SRW, true},
};

std::string Describe(const ShareCase& c)
{
    return "mode " + std::to_string(c.mode) + " access " + std::to_string(c.access) +
           " share " + std::to_string(c.share);
}

}  // namespace

TEST_F(Win32File, ShareModesOfTheModeBitsWithinOneProcess)
{
    WriteText("shared.txt", "data");
    for (const ShareCase& c : cShareCases) {
        ProbeFile holder(CPath("shared.txt"));
        holder.Open(c.mode);
        EXPECT_EQ(OtherCanOpen("shared.txt", c.access, c.share), c.granted) << Describe(c);
        if (!c.granted) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << Describe(c);
        }
    }
}

TEST_F(Win32File, ShareModesOfTheModeBitsAcrossProcesses)
{
    WriteText("shared.txt", "data");
    for (const ShareCase& c : cShareCases) {
        ProbeFile holder(CPath("shared.txt"));
        holder.Open(c.mode);
        const std::string answer = RunInChild([&] {
            const HANDLE handle = OpenOther("shared.txt", c.access, c.share);
            if (handle == INVALID_HANDLE_VALUE)
                return std::to_string(GetLastError());
            CloseHandle(handle);
            return std::string("granted");
        });
        EXPECT_EQ(answer, c.granted ? "granted" : std::to_string(ERROR_SHARING_VIOLATION))
            << Describe(c);
    }
}

TEST_F(Win32File, OpeningAgainReplacesTheHandle)
{
    WriteText("a.txt", "data");
    ProbeFile file(CPath("a.txt"));
    file.Open(0x33);
    EXPECT_FALSE(OtherCanOpen("a.txt", R, SR)) << "a writer holds the file";
    file.Open(0x31);
    EXPECT_TRUE(OtherCanOpen("a.txt", R, SR)) << "the writing handle was closed";
    // The new handle is had while the old one is still open, so both must
    // admit each other; a refused open keeps the old handle.
    file.Open(0x33);
    EXPECT_EQ(SystemErrorOf([&] { file.Open(0x1); }), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(OtherCanOpen("a.txt", R, SR)) << "still the writer";
    file.Reopen(0x1);
    EXPECT_TRUE(OtherCanOpen("a.txt", R, SR)) << "reopening closes first";
    file.Close();
    file.Close();
    EXPECT_TRUE(OtherCanOpen("a.txt", R | W, 0)) << "closed: nothing holds the file";
}

TEST_F(Win32File, AClosedFileGivesTheLengthOfItsFolderEntry)
{
    WriteText("big.bin", "");
    ASSERT_EQ(truncate(CPosix("big.bin").c_str(), cFiveGigabytes), 0) << "sparse file";
    ProbeFile closed(CPath("big.bin"));
    EXPECT_EQ(closed.GetLength(), cFiveGigabytes);
    ProbeFile open(CPath("big.bin"));
    open.Open(0x1);
    EXPECT_EQ(open.GetLength(), cFiveGigabytes);
    EXPECT_EQ(ProbeFile(CPath("missing.bin")).GetLength(), -1);
    EXPECT_EQ(ProbeFile(CPath("nofolder/missing.bin")).GetLength(), -1);
    EXPECT_EQ(ProbeFile(CPath("*.bin")).GetLength(), -1)
        << "a pattern names no file, even when files match it";
}

TEST_F(Win32File, AByteRangeHeldThroughOneHandleIsRefusedToAnother)
{
    WriteText("locks.bin", "0123456789");
    ProbeFile first(CPath("locks.bin"));
    ProbeFile second(CPath("locks.bin"));
    first.Open(0x31);
    second.Open(0x31);
    first.SetRegionLocked(0, 10, true);
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(5, 10, true); }), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(10, 5, true); }), 0) << "no overlap";
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(0, 10, false); }), ERROR_NOT_LOCKED)
        << "only the holder unlocks";
    first.SetRegionLocked(0, 10, false);
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(0, 10, true); }), 0);
}

TEST_F(Win32File, ByteRangesBeyondFourGigabytesKeepTheirHighHalves)
{
    WriteText("locks.bin", "x");
    ProbeFile first(CPath("locks.bin"));
    ProbeFile second(CPath("locks.bin"));
    first.Open(0x31);
    second.Open(0x31);
    first.SetRegionLocked(cFiveGigabytes, int64_t(1) << 33, true);
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(cFiveGigabytes + (int64_t(1) << 32), 1, true); }),
              ERROR_LOCK_VIOLATION);
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(1, 1, true); }), 0)
        << "the low halves alone do not collide";
    EXPECT_EQ(SystemErrorOf([&] { second.SetRegionLocked(int64_t(1) << 32, 1, true); }), 0);
}

TEST_F(Win32File, AByteRangeHeldHereIsRefusedToAnotherProcess)
{
    WriteText("locks.bin", "0123456789");
    ProbeFile holder(CPath("locks.bin"));
    holder.Open(0x31);
    holder.SetRegionLocked(2, 4, true);
    const std::string answer = RunInChild([&] {
        ProbeFile other(CPath("locks.bin"));
        other.Open(0x31);
        std::string result = std::to_string(SystemErrorOf([&] { other.SetRegionLocked(0, 3, true); }));
        result += " " + std::to_string(SystemErrorOf([&] { other.SetRegionLocked(6, 3, true); }));
        return result;
    });
    EXPECT_EQ(answer, std::to_string(ERROR_LOCK_VIOLATION) + " 0");
}

TEST_F(Win32File, PathsPastMaxPathGoThroughTheLongForm)
{
    std::string below;
    for (int i = 0; i < 6; ++i)
        below += std::string(50, char('a' + i)) + "/";
    below += "file.txt";
    ASSERT_GT(CPath(below).GetNativePathString().GetLength(), MAX_PATH);
    ProbeFile file(CPath(below));
    file.Open(0x2 | 0x4);
    file.Write(Chars("long"));
    file.Close();
    EXPECT_EQ(ReadText(below), "long");
    EXPECT_EQ(ProbeFile(CPath(below)).GetLength(), 4);
}

TEST_F(Win32File, ARefusedByteRangeNamesTheFile)
{
    WriteText("locks.bin", "0123456789");
    ProbeFile first(CPath("locks.bin"));
    ProbeFile second(CPath("locks.bin"));
    first.Open(0x31);
    second.Open(0x31);
    first.SetRegionLocked(0, 4, true);
    EXPECT_EQ(FullDescriptionOf([&] { second.SetRegionLocked(2, 1, true); }),
              "C:\\locks.bin: The process cannot access the file because another process has "
              "locked a portion of the file.");
}
