/*
 * Exercises GFileBase over the Win32 implementation on files written by the fixture. An object
 * opened in a reading mode takes write access only at its first write, keeps positions as plain
 * numbers until a read or write applies them, and caches the length while open. OtherCanOpen tries
 * the file as a second opener, so each expectation shows which access the object holds at that
 * moment. Reopening read-only or at another path, delete-on-close, failure texts, and how each
 * open mode treats missing folders and existing content are covered too.
 */
#include "GFileBase.h"

#include <gtest/gtest.h>

#include <string>

#include "FileObjectTestSupport.h"
#include "PWin32FileImp.h"

namespace {

// All tests use this one instantiation, so the Win32 sharing rules decide what OtherCanOpen and
// OpenOther see.
typedef GFileBase<PWin32FileImp> File;
using FileBase = FileObjectTest;

// R and W are the access arguments handed to OtherCanOpen and OpenOther, which try the file as a
// second opener with the sharing given after them.
const DWORD R = GENERIC_READ, W = GENERIC_WRITE;

}  // namespace

TEST_F(FileBase, ReadingNothingEmptiesTheBuffer)
{
    WriteText("a.txt", "abc");
    File file(CPath("a.txt"), false);
    file.Open(0x1);
    GBuffer buffer("old");
    EXPECT_EQ(file.Read(buffer, 0), 0);
    EXPECT_TRUE(buffer.IsEmpty());
    // Refilled so the negative count also shows it empties the buffer, and it also returns 0
    // rather than raising; neither read moves the position from 0.
    buffer = "old";
    EXPECT_EQ(file.Read(buffer, -3), 0);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(file.GetPos(), 0);
}

TEST_F(FileBase, WriteAccessIsTakenAtTheFirstWrite)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    // Mode 0x2 first opens for reading only, as the two probes that follow show; the first Write
    // trades this access for one that can write.
    file.Open(0x2);
    EXPECT_TRUE(OtherCanOpen("a.txt", R, FILE_SHARE_READ))
        << "open for reading only: a reader that shares reading only gets in";
    EXPECT_FALSE(OtherCanOpen("a.txt", W, FILE_SHARE_READ | FILE_SHARE_WRITE))
        << "others may still not write";
    // The position is set before the first write, so the write access taken then must still write
    // at the recorded 4, giving "0123ab6789" and position 4 + 2 = 6.
    file.SetPos(4);
    EXPECT_EQ(file.Write(Chars("ab")), 2);
    EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ)) << "now a writer holds it";
    EXPECT_EQ(file.GetPos(), 6);
    EXPECT_EQ(ReadText("a.txt"), "0123ab6789") << "the write landed at the position set before it";
}

TEST_F(FileBase, ModesThatCreateOrShareTakeWriteAccessAtOnce)
{
    // Unlike 0x1 and 0x2, each of these modes holds write access straight after Open, so a reader
    // that shares only reading is refused; each pass's object closes the file when it leaves
    // scope.
    for (int32_t mode : {0x6, 0xA, 0x22, 0x32}) {
        WriteText("a.txt", "0123");
        File file(CPath("a.txt"), false);
        file.Open(mode);
        EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ)) << mode;
    }
}

TEST_F(FileBase, AnEmptyWriteStillTakesWriteAccess)
{
    WriteText("a.txt", "0123");
    File file(CPath("a.txt"), false);
    // Mode 0x3 also starts without write access; writing an empty buffer returns 0 and changes
    // nothing, yet it still takes write access.
    file.Open(0x3);
    EXPECT_EQ(file.Write(GBuffer()), 0);
    EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ));
    EXPECT_EQ(ReadText("a.txt"), "0123");
}

TEST_F(FileBase, OpeningTwiceKeepsTheFirstMode)
{
    WriteText("a.txt", "0123");
    File file(CPath("a.txt"), false);
    file.Open(0x1);
    // The second Open, with a mode that would take write access at once, is ignored because the
    // object is already open.
    file.Open(0x6);
    EXPECT_TRUE(OtherCanOpen("a.txt", R, FILE_SHARE_READ)) << "still open for reading only";
}

TEST_F(FileBase, PositionsAreAppliedWhenDataMoves)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    file.Open(0x3);
    // A negative position is accepted here; the read at the end of the test is what applies -3 and
    // raises ERROR_NEGATIVE_SEEK.
    file.SetPos(-5);
    EXPECT_EQ(file.GetPos(), -5) << "only recorded";
    file.SetPos(7);
    GBuffer buffer;
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(TextOf(buffer), "78");
    EXPECT_EQ(file.GetPos(), 9);
    // Position 15 is five bytes past the end of a 10-byte file; one byte written there makes the
    // length 15 + 1 = 16 and fills offsets 10 to 14 with zero bytes.
    file.SetPos(15);
    EXPECT_EQ(file.GetLength(), 10) << "setting a position past the end does not extend the file";
    file.Write(Chars("X"));
    EXPECT_EQ(file.GetLength(), 16);
    EXPECT_EQ(ReadText("a.txt"), std::string("0123456789") + std::string(5, '\0') + "X");
    file.SetPos(-3);
    EXPECT_EQ(SystemErrorOf([&] { file.Read(buffer, 1); }), ERROR_NEGATIVE_SEEK);
}

TEST_F(FileBase, TheLengthIsCachedAndFollowsOwnWrites)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    EXPECT_EQ(file.GetLength(), 10) << "from the folder entry while closed";
    file.Open(0x3);
    WriteText("a.txt", "01234567890123");
    EXPECT_EQ(file.GetLength(), 14) << "opening asks again";
    WriteText("a.txt", "0");
    EXPECT_EQ(file.GetLength(), 14) << "cached while open";
    // The cached length follows the object's own writes: 3 bytes at position 20 give 20 + 3 = 23,
    // although the fixture's rewrite had cut the file to one byte meanwhile.
    file.SetPos(20);
    file.Write(Chars("abc"));
    EXPECT_EQ(file.GetLength(), 23);
}

TEST_F(FileBase, ReplacingOnOpenForgetsTheLengthSeenBefore)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    EXPECT_EQ(file.GetLength(), 10);
    // 0xE empties the file on Open, so the 10 learned while closed is dropped and 0 is reported; a
    // 2-byte write then gives 2.
    file.Open(0xE);
    EXPECT_EQ(file.GetLength(), 0);
    file.Write(Chars("ab"));
    EXPECT_EQ(file.GetLength(), 2);
}

TEST_F(FileBase, ReopeningForReadingLetsReadersInUntilTheNextWrite)
{
    File file(CPath("a.txt"), false);
    // 0xF creates the file, which does not exist yet, and holds write access from the start.
    file.Open(0xF);
    file.Write(Chars("0123456789"));
    EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ));
    // Reopening read-only releases write access and moves the position back to 0; the next Write
    // takes write access again and writes at the current position 4, not at the start.
    file.ReopenInReadOnlyMode();
    EXPECT_TRUE(OtherCanOpen("a.txt", R, FILE_SHARE_READ));
    EXPECT_EQ(file.GetPos(), 0);
    GBuffer buffer;
    file.Read(buffer, 4);
    EXPECT_EQ(TextOf(buffer), "0123");
    file.Write(Chars("ab"));
    EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ));
    file.SetPos(9);
    file.Write(Chars("Z"));
    // "Z" at position 9 stays inside the 10 bytes, so the length does not grow.
    EXPECT_EQ(file.GetLength(), 10);
    // The mode asked for a new file, but the reopening keeps what was written.
    EXPECT_EQ(ReadText("a.txt"), "0123ab678Z");
}

TEST_F(FileBase, ReopeningForReadingNeedsAModeThatReads)
{
    File file(CPath("a.txt"), false);
    // 0xE is refused by ReopenInReadOnlyMode, so the object keeps its access and its position
    // after the 4 written bytes.
    file.Open(0xE);
    file.Write(Chars("0123"));
    file.ReopenInReadOnlyMode();
    EXPECT_FALSE(OtherCanOpen("a.txt", R, FILE_SHARE_READ)) << "nothing happened";
    EXPECT_EQ(file.GetPos(), 4);
}

TEST_F(FileBase, AFailedReopenForWritingIsTriedAgainAtTheNextWrite)
{
    WriteText("a.txt", "0123");
    File file(CPath("a.txt"), false);
    file.Open(0x3);
    // This second handle reads and shares only reading, so the write access the first Write tries
    // to take is refused with ERROR_SHARING_VIOLATION.
    const HANDLE other = OpenOther("a.txt", R, FILE_SHARE_READ);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SystemErrorOf([&] { file.Write(Chars("x")); }), ERROR_SHARING_VIOLATION);
    CloseHandle(other);
    // The failed attempt leaves the object able to retry: once the other handle is closed, the
    // next Write takes write access and writes at position 2, and the failed write left no byte
    // behind.
    file.SetPos(2);
    EXPECT_EQ(file.Write(Chars("x")), 1);
    EXPECT_EQ(ReadText("a.txt"), "01x3");
}

TEST_F(FileBase, ReopeningAtAnotherPathKeepsThePosition)
{
    WriteText("a.txt", "aaaaaaaaaa");
    WriteText("b.txt", "bbbbbbbbbbbbbbbbbbbb");
    File file(CPath("a.txt"), false);
    file.Open(0x1);
    GBuffer buffer;
    file.Read(buffer, 3);
    EXPECT_EQ(file.GetLength(), 10);
    // The new path differs from b.txt only in case, yet GetFilePath then equals CPath("b.txt");
    // position 3 is kept, so reading up to 100 bytes returns the remaining 20 - 3 = 17.
    file.ReopenAt(CPath("B.TXT"));
    EXPECT_EQ(file.GetFilePath(), CPath("b.txt"));
    EXPECT_EQ(file.GetLength(), 20) << "the new file's length";
    EXPECT_EQ(file.GetPos(), 3);
    file.Read(buffer, 100);
    EXPECT_EQ(TextOf(buffer), std::string(17, 'b'));
    EXPECT_TRUE(OtherCanOpen("a.txt", R | W, 0)) << "the first file was let go";
}

TEST_F(FileBase, ReopeningAtTheSamePathDoesNothing)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    file.Open(0x1);
    GBuffer buffer;
    file.Read(buffer, 3);
    // "A.txt" differs from the open path only in case and counts as the same file, so the handle
    // and position 3 are kept and the next two bytes read are "34".
    file.ReopenAt(CPath("A.txt"));
    file.Read(buffer, 2);
    EXPECT_EQ(TextOf(buffer), "34");
}

TEST_F(FileBase, AClosedFileIsOnlyRenamedByReopenAt)
{
    WriteText("b.txt", "bb");
    File file(CPath("a.txt"), false);
    // The object was never opened, so ReopenAt only records the new path and the later Open works
    // on b.txt.
    file.ReopenAt(CPath("b.txt"));
    EXPECT_TRUE(OtherCanOpen("b.txt", R | W, 0)) << "nothing opened";
    file.Open(0x1);
    EXPECT_EQ(file.GetLength(), 2);
}

TEST_F(FileBase, DeleteOnCloseRemovesTheFile)
{
    WriteText("gone.txt", "x");
    WriteText("open.txt", "y");
    WriteText("readonly.txt", "z");
    // The read-only attribute is set by a direct system call; delete-on-close must still remove
    // this file when its object is destroyed.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\readonly.txt", FILE_ATTRIBUTE_READONLY));
    {
        // Each object gets true for delete-on-close and is destroyed at the closing brace, opened
        // or not; for the missing file and the relative GPathName, destruction only has to pass
        // without error.
        File neverOpened(CPath("gone.txt"), true);
        File opened(CPath("open.txt"), true);
        opened.Open(0x1);
        File readOnly(CPath("readonly.txt"), true);
        File missing(CPath("missing.txt"), true);
        File relative(GPathName("relative.txt"), true);
    }
    EXPECT_FALSE(Exists("gone.txt")) << "removed although never opened";
    EXPECT_FALSE(Exists("open.txt"));
    EXPECT_FALSE(Exists("readonly.txt"));
    EXPECT_FALSE(Exists("missing.txt"));
}

TEST_F(FileBase, WithoutDeleteOnCloseTheFileStays)
{
    WriteText("kept.txt", "x");
    {
        // With false for delete-on-close, destruction closes the handle but keeps the file, with
        // "y" written over the single byte "x".
        File file(CPath("kept.txt"), false);
        file.Open(0x3);
        file.Write(Chars("y"));
    }
    EXPECT_EQ(ReadText("kept.txt"), "y");
    EXPECT_TRUE(OtherCanOpen("kept.txt", R | W, 0)) << "closed with the object";
}

TEST_F(FileBase, OpenFailuresAreRaisedAndTheObjectStaysClosed)
{
    File file(CPath("missing.txt"), false);
    // The failed Open leaves the object closed, so the later Open with the same mode is not
    // ignored as a second Open and reads the file that now exists.
    EXPECT_EQ(SystemErrorOf([&] { file.Open(0x1); }), ERROR_FILE_NOT_FOUND);
    WriteText("missing.txt", "now");
    file.Open(0x1);
    GBuffer buffer;
    file.Read(buffer, 10);
    EXPECT_EQ(TextOf(buffer), "now");
}

TEST_F(FileBase, FailuresNameTheFile)
{
    WriteText("dir/held.txt", "0123");
    WriteText("dir/plain.txt", "0123");
    File missing(CPath("dir/missing.txt"), false);
    File unopened(CPath("dir/plain.txt"), false);
    File negative(CPath("dir/plain.txt"), false);
    negative.Open(0x1);
    negative.SetPos(-2);
    File held(CPath("dir/held.txt"), false);
    held.Open(0x3);
    const HANDLE other = OpenOther("dir/held.txt", R, FILE_SHARE_READ);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    GBuffer buffer;
    // Each description is the full path, a colon and a space, then the system's message for the
    // code: a missing file, a read on a never-opened object, a read at position -2, and a write
    // refused while another handle shares only reading.
    EXPECT_EQ(FullDescriptionOf([&] { missing.Open(0x1); }),
              "C:\\dir\\missing.txt: The system cannot find the file specified.");
    EXPECT_EQ(FullDescriptionOf([&] { unopened.Read(buffer, 1); }),
              "C:\\dir\\plain.txt: The handle is invalid.");
    EXPECT_EQ(FullDescriptionOf([&] { negative.Read(buffer, 1); }),
              "C:\\dir\\plain.txt: An attempt was made to move the file pointer before the "
              "beginning of the file.");
    EXPECT_EQ(FullDescriptionOf([&] { held.Write(Chars("x")); }),
              "C:\\dir\\held.txt: The process cannot access the file because it is being used "
              "by another process.");
    CloseHandle(other);
    // With the other handle closed, the retried write succeeds, so FullDescriptionOf sees no
    // exception and yields an empty text.
    EXPECT_EQ(FullDescriptionOf([&] { held.Write(Chars("x")); }), "");
}

// Which modes make the folders on the way to a new file, and which replace an
// existing file's content.
TEST_F(FileBase, OpenModesOnMissingFoldersAndExistingFiles)
{
    // Each row states what one mode does to paths one and two folders deep under a missing top
    // folder, and to a file that already holds "content".
    struct Case {
        int32_t mode;
        bool makesFoldersAndFile;  // on a path one or two folders deep that is missing
        bool truncatesExisting;
    };
    const Case cases[] = {
        {0x1, false, false},  {0x3, false, false},  {0x4, true, false},
        {0x6, true, false},   {0x8, false, true},   {0xA, false, true},
        {0xC, true, true},    {0xE, true, true},    {0x4E, true, true},
        {0x3E, true, true},   {0x48, false, true},
    };
    // n gives every path its own name by replacing the '%': the first row uses m0/f.txt,
    // m1/n/f.txt and e2.txt, the second m3/f.txt, m4/n/f.txt and e5.txt.
    int n = 0;
    for (const Case& c : cases) {
        for (const std::string& missing : {std::string("m%/f.txt"), std::string("m%/n/f.txt")}) {
            const std::string name = std::string(missing).replace(1, 1, std::to_string(n++));
            // top is the missing first folder, such as "m0" or "m1"; it must exist exactly when
            // the mode created the file.
            const std::string top = name.substr(0, name.find('/'));
            File file(CPath(name), false);
            try {
                file.Open(c.mode);
                EXPECT_TRUE(c.makesFoldersAndFile) << std::hex << c.mode << " " << name;
            } catch (const PWin32SystemException& e) {
                // A mode that makes no folders fails with system code 3 at both depths and leaves
                // neither the top folder nor the file.
                EXPECT_FALSE(c.makesFoldersAndFile) << std::hex << c.mode << " " << name;
                EXPECT_EQ(e.GetSystemErrorCode(), 3) << std::hex << c.mode;
            }
            // Close runs after both outcomes; on the failed branch the object was never opened.
            file.Close();
            EXPECT_EQ(Exists(name), c.makesFoldersAndFile) << std::hex << c.mode << " " << name;
            EXPECT_EQ(Exists(top), c.makesFoldersAndFile) << std::hex << c.mode << " " << name;
        }
        const std::string existing = "e" + std::to_string(n++) + ".txt";
        WriteText(existing, "content");
        File file(CPath(existing), false);
        // Opening an existing file succeeds in every mode; only the rows marked truncatesExisting
        // leave it empty after Close.
        file.Open(c.mode);
        file.Close();
        EXPECT_EQ(ReadText(existing), c.truncatesExisting ? "" : "content") << std::hex << c.mode;
    }
}
