/*
 * Tests the file streams on files written by the fixture: GFileInStream reads from position 0 and
 * reports the end with -1, while GFileOutStream creates its file and folders, writes from position
 * 0 and may skip past the end. Input streams made by copy, clone or assignment share one
 * reference-counted file object that stays open until the last holder goes, yet each keeps its own
 * position. Output streams can use a borrowed raw pointer, which they leave open, or take
 * ownership from a GAutoPtr or another output stream. Later tests check sharing with a child
 * process and positions and lengths past 4 GiB.
 */
#include "GFileInStream.h"
#include "GFileOutStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FileObjectTestSupport.h"
#include "GSimpleException.h"
#include "TestChild.h"

namespace {

// Used where a stream is built on a file object the test makes itself.
typedef GFileBase<PWin32FileImp> File;
using FileStreams = FileObjectTest;

const DWORD R = GENERIC_READ, W = GENERIC_WRITE;

// Everything a stream still delivers, in reads of `step` bytes.
std::string Drain(GInStream& stream, int32_t step)
{
    // Appends each chunk until Read returns 0 or less, which for these streams is -1 at the end; a
    // step of 0 stops the loop at once, since such a read also returns -1.
    std::string text;
    GBuffer buffer;
    while (stream.Read(buffer, step) > 0)
        text += TextOf(buffer);
    return text;
}

// A text whose bytes tell their own positions apart.
std::string Pattern(size_t length)
{
    // Byte i is 'A' plus (7i + i/26) mod 26: i = 0 gives 'A', i = 1 gives 'H', and i = 26 gives
    // (182 + 1) mod 26 = 1, 'B', so consecutive 26-byte runs differ and a chunk read at the wrong
    // offset does not match.
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = char('A' + (i * 7 + i / 26) % 26);
    return text;
}

}  // namespace

TEST_F(FileStreams, InputReadsTheFileThenSaysEnd)
{
    WriteText("a.txt", "hello world");
    GFileInStream in(CPath("a.txt"));
    EXPECT_EQ(in.GetLength(), 11);
    GBuffer buffer;
    EXPECT_EQ(in.Read(buffer, 5), 5);
    EXPECT_EQ(TextOf(buffer), "hello");
    EXPECT_EQ(in.Read(buffer, 100), 6) << "fewer bytes only at the end";
    EXPECT_EQ(TextOf(buffer), " world");
    // At the end Read returns -1, not 0, and empties the buffer; Reset puts the stream back at 0,
    // so all 11 bytes can be read again in 3-byte steps.
    EXPECT_EQ(in.Read(buffer, 100), -1);
    EXPECT_TRUE(buffer.IsEmpty());
    in.Reset();
    EXPECT_EQ(Drain(in, 3), "hello world");
}

TEST_F(FileStreams, ReadingZeroBytesIsTheEnd)
{
    WriteText("a.txt", "abc");
    GFileInStream in(CPath("a.txt"));
    GBuffer buffer("old");
    // A zero count gives -1 here, whereas GFileBase::Read gives 0 for it; the position stays at 0.
    EXPECT_EQ(in.Read(buffer, 0), -1);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(Drain(in, 10), "abc") << "nothing was consumed";
}

TEST_F(FileStreams, AMissingFileRaisesOnConstruction)
{
    EXPECT_EQ(SystemErrorOf([&] { GFileInStream in(CPath("missing.txt")); }), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileStreams, SkippingStopsAtTheEnd)
{
    WriteText("a.txt", "0123456789");
    GFileInStream in(CPath("a.txt"));
    // Skip returns how far it moved: 0 for a zero or negative count, and at most what is left, so
    // after 4 skipped and 2 read, Skip(100) returns 10 - 6 = 4.
    EXPECT_EQ(in.Skip(4), 4);
    EXPECT_EQ(in.Skip(0), 0);
    EXPECT_EQ(in.Skip(-3), 0);
    GBuffer buffer;
    in.Read(buffer, 2);
    EXPECT_EQ(TextOf(buffer), "45");
    EXPECT_EQ(in.Skip(100), 4) << "only the bytes that were left";
    EXPECT_EQ(in.Read(buffer, 1), -1);
    EXPECT_EQ(in.Skip(1), 0);
}

TEST_F(FileStreams, ClonesAndCopiesKeepTheirOwnPositions)
{
    WriteText("a.txt", "0123456789");
    GFileInStream in(CPath("a.txt"));
    GBuffer buffer;
    in.Read(buffer, 3);
    // Clone and copy start at position 3 like their source; all three share one file object, whose
    // count is 3.
    std::unique_ptr<GInStream> clone(in.CreateClone());
    GFileInStream copy(in);
    EXPECT_EQ(in.GetFile(), copy.GetFile()) << "one file object";
    EXPECT_EQ(in.GetFile().GetRefCount(), 3);
    // Interleaved reads of all three.
    std::string a, b, c;
    // Over 4 rounds, in reads 2 bytes and clone 3 bytes each time; both run out of the 7 bytes
    // left and get all of "3456789", while copy gets 4 single bytes.
    for (int round = 0; round < 4; ++round) {
        if (in.Read(buffer, 2) > 0)
            a += TextOf(buffer);
        if (clone->Read(buffer, 3) > 0)
            b += TextOf(buffer);
        if (copy.Read(buffer, 1) > 0)
            c += TextOf(buffer);
    }
    EXPECT_EQ(a, "3456789");
    EXPECT_EQ(b, "3456789");
    EXPECT_EQ(c, "3456");
    GFileInStream assigned(CPath("a.txt"));
    // Assignment gives assigned copy's file and copy's position 7, so three bytes remain.
    assigned = copy;
    EXPECT_EQ(Drain(assigned, 4), "789");
}

TEST_F(FileStreams, ClonesReadTheSameBytesOnDifferentThreads)
{
    // Four clones read 300000 bytes on four threads in steps of 97, 158, 219 and 280; each must
    // get the whole content, so one clone's reads must not move another's position on the shared
    // file object.
    const std::string content = Pattern(300000);
    WriteText("big.txt", content);
    GFileInStream in(CPath("big.txt"));
    std::vector<std::unique_ptr<GInStream>> clones;
    for (int i = 0; i < 4; ++i)
        clones.emplace_back(in.CreateClone());
    std::vector<std::string> results(clones.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < clones.size(); ++i)
        threads.emplace_back([&, i] { results[i] = Drain(*clones[i], int32_t(97 + 61 * i)); });
    for (std::thread& thread : threads)
        thread.join();
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing both 300000-byte texts.
    for (const std::string& result : results)
        EXPECT_TRUE(result == content);
}

TEST_F(FileStreams, AStreamOnAGivenFileObjectOpensNothing)
{
    WriteText("a.txt", "abcdef");
    // The test opens the file object and reads 4 bytes before building the stream on it; the
    // stream neither opens it again nor starts at its position.
    GFileInStream::FilePtr file(new File(CPath("a.txt"), false));
    file->Open(0x1);
    GBuffer buffer;
    file->Read(buffer, 4);
    GFileInStream in(file);
    EXPECT_EQ(Drain(in, 10), "abcdef") << "from position 0, whatever the file object's was";
    GFileInStream::FilePtr closed(new File(CPath("a.txt"), false));
    GFileInStream unopened(closed);
    EXPECT_EQ(unopened.GetLength(), 6) << "the folder entry's length";
    EXPECT_NE(SystemErrorOf([&] { unopened.Read(buffer, 1); }), 0) << "not opened for it";
}

TEST_F(FileStreams, TheFileStaysUntilTheLastStreamLetsItGo)
{
    WriteText("a.txt", "abc");
    GInStream* clone = nullptr;
    {
        GFileInStream in(CPath("a.txt"));
        // Once in is destroyed, the clone is the last holder, so the file stays open for it;
        // deleting the clone closes the file.
        clone = in.CreateClone();
    }
    EXPECT_FALSE(OtherCanOpen("a.txt", W, FILE_SHARE_READ | FILE_SHARE_WRITE)) << "still open";
    EXPECT_EQ(Drain(*clone, 10), "abc");
    delete clone;
    EXPECT_TRUE(OtherCanOpen("a.txt", R | W, 0));
}

TEST_F(FileStreams, OutputCreatesTheFileAndItsFolders)
{
    {
        // Neither new nor new/sub exists beforehand; the stream creates both. The length follows
        // the writes: 6 + 6 = 12.
        GFileOutStream out(CPath("new/sub/out.txt"), false);
        EXPECT_EQ(out.Write(Chars("first ")), 6);
        out.Write(Chars("second"));
        EXPECT_EQ(out.GetLength(), 12);
    }
    EXPECT_EQ(ReadText("new/sub/out.txt"), "first second");
    const DWORD attributes = GetFileAttributesW(u"C:\\new\\sub\\out.txt");
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST_F(FileStreams, OutputWithoutReplaceWritesOverTheStart)
{
    WriteText("a.txt", "0123456789");
    {
        // With false the content is kept and the stream writes from 0 over the first three bytes;
        // with true the file is emptied first.
        GFileOutStream out(CPath("a.txt"), false);
        out.Write(Chars("abc"));
    }
    EXPECT_EQ(ReadText("a.txt"), "abc3456789");
    {
        GFileOutStream out(CPath("a.txt"), true);
        out.Write(Chars("xy"));
    }
    EXPECT_EQ(ReadText("a.txt"), "xy");
}

TEST_F(FileStreams, OutputSkipsPastTheEndAndTheNextWriteExtends)
{
    {
        // "ab" fills 0 to 1, Skip(3) moves to 5 without writing, "cd" at 5 makes the length 7 and
        // leaves zero bytes at 2 to 4; Skip(-4) moves nothing and Reset returns to 0, so "A"
        // replaces 'a'.
        GFileOutStream out(CPath("a.txt"), true);
        out.Write(Chars("ab"));
        EXPECT_EQ(out.Skip(3), 3);
        EXPECT_EQ(out.GetLength(), 2) << "a skip alone writes nothing";
        out.Write(Chars("cd"));
        EXPECT_EQ(out.GetLength(), 7);
        EXPECT_EQ(out.Skip(-4), 0);
        out.Reset();
        out.Write(Chars("A"));
        out.Flush();
    }
    EXPECT_EQ(ReadText("a.txt"), std::string("Ab") + std::string(3, '\0') + "cd");
}

TEST_F(FileStreams, OutputOnABorrowedFileLeavesItOpen)
{
    WriteText("a.txt", "0123456789");
    File file(CPath("a.txt"), false);
    file.Open(0x3);
    file.SetPos(5);
    {
        // On a raw pointer the stream writes from 0 rather than the set position 5, leaves the
        // object's position after its two bytes and does not close the object when destroyed, so
        // the object's next Write lands at 2.
        GFileOutStream out(&file);
        out.Write(Chars("xy"));
    }
    EXPECT_EQ(file.GetPos(), 2) << "the stream started at 0";
    file.Write(Chars("z"));
    EXPECT_EQ(ReadText("a.txt"), "xyz3456789");
}

TEST_F(FileStreams, OutputTakesOverAnAutoPointersOwnership)
{
    WriteText("a.txt", "0123");
    GAutoPtr<File> owner(new File(CPath("a.txt"), false));
    owner->Open(0x3);
    owner->SetPos(2);
    {
        // The stream writes "ab" from 0, not from the position 2 set on the object; its copy
        // second shares the file and continues at 2, giving "abc3".
        GFileOutStream out(owner);
        EXPECT_FALSE(owner.Owns());
        out.Write(Chars("ab"));
        GFileOutStream second(out);
        second.Write(Chars("c"));
    }
    EXPECT_EQ(ReadText("a.txt"), "abc3");
    EXPECT_TRUE(OtherCanOpen("a.txt", R | W, 0)) << "the last owner closed the file";
}

TEST_F(FileStreams, AnOutputStreamCopyTakesOverTheFile)
{
    // The copy takes over the file, so deleting first leaves it open for second.
    GFileOutStream* first = new GFileOutStream(CPath("a.txt"), true);
    GFileOutStream second(*first);
    delete first;
    second.Write(Chars("still open"));
    GFileOutStream third(CPath("b.txt"), true);
    // third gives up b.txt and continues in a.txt at position 10, after "still open".
    third = second;
    third.Write(Chars("!"));
    EXPECT_TRUE(OtherCanOpen("b.txt", R | W, 0)) << "b.txt was closed by the assignment";
    EXPECT_FALSE(OtherCanOpen("a.txt", W, FILE_SHARE_READ | FILE_SHARE_WRITE)) << "a.txt is held";
    EXPECT_EQ(ReadText("a.txt"), "still open!");
}

TEST_F(FileStreams, AFileReadByAnotherProcessRefusesAWriter)
{
    WriteText("a.txt", "abc");
    GFileInStream in(CPath("a.txt"));
    // RunInChild runs the lambda in another process and returns its string: the error code the
    // child's writer got, a space, then what a reader in the child could still read.
    const std::string answer = RunInChild([&] {
        std::string result = std::to_string(
            SystemErrorOf([&] { GFileOutStream out(CPath("a.txt"), false); }));
        GFileInStream reader(CPath("a.txt"));
        return result + " " + Drain(reader, 10);
    });
    EXPECT_EQ(answer, std::to_string(ERROR_SHARING_VIOLATION) + " abc");
}

TEST_F(FileStreams, AnotherProcessReadsWhileAStreamWritesWithSharing)
{
    File* file = new File(CPath("a.txt"), false);
    GAutoPtr<File> owner(file);
    // The parent opens with 0x32 | 0x4 and the child with 0x31; with these modes the child can
    // open the file while the parent holds it for writing, and can read what the parent wrote.
    file->Open(0x32 | 0x4);
    GFileOutStream out(owner);
    out.Write(Chars("written"));
    const std::string answer = RunInChild([&] {
        GFileInStream::FilePtr shared(new File(CPath("a.txt"), false));
        shared->Open(0x31);
        GFileInStream reader(shared);
        return Drain(reader, 10);
    });
    EXPECT_EQ(answer, "written");
}

TEST_F(FileStreams, AFiveGigabyteFileReportsItsLength)
{
    WriteText("big.bin", "");
    // truncate extends the file to 5 << 30 = 5368709120 bytes, more than 32 bits hold; Skip of 6
    // << 30 stops at that length, and the read after it finds the end.
    ASSERT_EQ(truncate(CPosix("big.bin").c_str(), int64_t(5) << 30), 0);
    GFileInStream in(CPath("big.bin"));
    EXPECT_EQ(in.GetLength(), int64_t(5) << 30);
    EXPECT_EQ(in.Skip(int64_t(6) << 30), int64_t(5) << 30);
    GBuffer buffer;
    EXPECT_EQ(in.Read(buffer, 10), -1);
}

TEST_F(FileStreams, ReadingPastFourGigabytesFindsTheBytesThere)
{
    // offset is 4294967301, 5 past 4 << 30; on the replaced empty file the stream skips there and
    // writes three bytes. Reading from offset - 1 yields the zero byte of the gap, then "far", so
    // positions above 32 bits reach the right bytes.
    const int64_t offset = (int64_t(4) << 30) + 5;
    WriteText("big.bin", "");
    {
        GFileOutStream out(CPath("big.bin"), true);
        out.Skip(offset);
        out.Write(Chars("far"));
    }
    GFileInStream in(CPath("big.bin"));
    EXPECT_EQ(in.GetLength(), offset + 3);
    EXPECT_EQ(in.Skip(offset - 1), offset - 1);
    EXPECT_EQ(Drain(in, 100), std::string(1, '\0') + "far");
}
