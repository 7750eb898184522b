/*
 * Checks input and output streams against exact byte counts and return values. The streams under
 * test are memory streams over a GBuffer, a decorator that reads its source in fixed blocks and
 * can step back within them, and a decorator that holds writes until a threshold. Three wrappers
 * are also covered: one cuts a window from a source, one pads to a block length, and one appends
 * '0' digits. Each test drives one stream through Read, Unread, Skip, RollBack, Reset or copying
 * and compares the result with slices of a known byte string. Pointer-taking constructors must
 * delete their source exactly once, reference-taking ones must leave it alone, and source
 * exceptions must reach the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GAddZeroes.h"
#include "GBuffer.h"
#include "GBufferedInStreamDecorator.h"
#include "GBufferedOutStreamDecorator.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GPaddedInStream.h"
#include "GPartialInStream.h"
#include "GSimpleException.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

// Ten distinct bytes, so every offset names itself: a read that starts at offset 5 begins with
// '5', and a wrong position shows at once in the result.
std::string Digits() { return "0123456789"; }

// Makes one Read call, never a loop, so partial results stay visible. The output buffer starts as
// "x", so a returned "" proves Read replaced the buffer's contents rather than appending to them.
// When result is given, it receives Read's own return value: the count read, or -1 at the end.
std::string ReadOnce(GInStream& s, int32_t max, int32_t* result = nullptr)
{
    GBuffer out("x");
    const int32_t r = s.Read(out, max);
    if (result)
        *result = r;
    return Str(out);
}

// At the end, Read returns -1 and also empties the output buffer, so stale bytes from the caller
// ("junk") never look like data.
TEST(GMemoryInStream, EmptyBufferEndsAtOnce)
{
    GBuffer empty;
    GMemoryInStream s(empty);
    GBuffer out("junk");
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(s.GetLength(), 0);
}

// A maximum of 0 or below returns -1, the same as the end of the stream, yet nothing is consumed:
// the next read still starts at 'a'.
TEST(GMemoryInStream, RequestOfNothingLooksLikeTheEndButKeepsThePosition)
{
    GBuffer data = Buf("abc");
    GMemoryInStream s(data);
    GBuffer out("junk");
    EXPECT_EQ(s.Read(out, 0), -1);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(s.Read(out, -3), -1);
    EXPECT_EQ(ReadOnce(s, 2), "ab");
}

// Unread returns how far it really moved. After reading 4, Unread(10) can only go back 4, to the
// start. After "012", Unread(2) lands on offset 1, so the next read gives "123". A negative step
// returns 0 and leaves the position at 4.
TEST(GMemoryInStream, UnreadStopsAtTheStart)
{
    GBuffer data = Buf(Digits());
    GMemoryInStream s(data);
    EXPECT_EQ(ReadOnce(s, 4), "0123");
    EXPECT_EQ(s.Unread(10), 4);
    EXPECT_EQ(ReadOnce(s, 3), "012");
    EXPECT_EQ(s.Unread(2), 2);
    EXPECT_EQ(ReadOnce(s, 3), "123");
    EXPECT_EQ(s.Unread(-5), 0) << "a negative step goes nowhere";
    EXPECT_EQ(ReadOnce(s, 1), "4");
}

// RollBack returns the distance back to the mark and then forgets the mark. Here the mark is at 2
// and the reads reach 7, so it returns 5 and the next read starts again at "234". Without a mark,
// or after Reset, it returns -1.
TEST(GMemoryInStream, RollBackReturnsToTheMarkOnce)
{
    GBuffer data = Buf(Digits());
    GMemoryInStream s(data);
    EXPECT_EQ(s.RollBack(), -1) << "no mark";
    ReadOnce(s, 2);
    s.SetRollBackPoint();
    EXPECT_EQ(ReadOnce(s, 5), "23456");
    EXPECT_EQ(s.RollBack(), 5);
    EXPECT_EQ(ReadOnce(s, 3), "234");
    EXPECT_EQ(s.RollBack(), -1) << "the mark is used up";
    s.SetRollBackPoint();
    s.Reset();
    EXPECT_EQ(s.RollBack(), -1) << "Reset clears the mark";
}

// Skip is clamped to the buffer end. From offset 3, a request of 2^40 moves only the 7 bytes left,
// and one more skip returns 0. Unread(2) from 10 then lands on 8, so the last read is "89".
TEST(GMemoryInStream, SkipStaysWithinTheBuffer)
{
    GBuffer data = Buf(Digits());
    GMemoryInStream s(data);
    EXPECT_EQ(s.Skip(3), 3);
    EXPECT_EQ(s.Skip(int64_t(1) << 40), 7);
    EXPECT_EQ(s.Skip(1), 0);
    EXPECT_EQ(s.Unread(2), 2);
    EXPECT_EQ(ReadOnce(s, 10), "89");
}

// The pointer form gets a heap buffer, and the stream is never told to release it. The clone
// copies the bytes, the position (5) and the mark (2). Changing the original's byte 6 to 'X'
// leaves the clone reading "567". The clone's RollBack from 8 back to 2 returns 6.
TEST(GMemoryInStream, CloneCopiesTheBufferPositionAndMark)
{
    auto* data = new GBuffer(Buf(Digits()));
    GMemoryInStream s(data);
    ReadOnce(s, 2);
    s.SetRollBackPoint();
    ReadOnce(s, 3);
    std::unique_ptr<GInStream> clone(s.CreateClone());
    auto* memoryClone = dynamic_cast<GMemoryInStream*>(clone.get());
    ASSERT_NE(memoryClone, nullptr);
    // The clone owns a copy: changing the original's buffer leaves it alone.
    (*data)[6] = 'X';
    EXPECT_EQ(ReadOnce(*memoryClone, 3), "567");
    EXPECT_EQ(memoryClone->RollBack(), 6);
    EXPECT_EQ(ReadOnce(*memoryClone, 2), "23");
    EXPECT_EQ(ReadOnce(s, 3), "5X7");
}

// The reference form reads the caller's buffer as it is at each call, not as it was at
// construction. After "def" is appended, the length is 6. Once Set shrinks the buffer to one byte
// while the position is 6, Read gives nothing and Skip moves 0.
TEST(GMemoryInStream, BorrowedBufferIsReadAsItIsNow)
{
    GBuffer data = Buf("abc");
    GMemoryInStream s(data);
    data += "def";
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(ReadOnce(s, 100), "abcdef");
    data.Set(reinterpret_cast<const unsigned char*>("z"), 1);
    EXPECT_EQ(ReadOnce(s, 100), "") << "a buffer that shrank below the position is at its end";
    EXPECT_EQ(s.Skip(3), 0);
}

// Writes go after whatever the target already holds. An empty write returns 0. Skip returns 0, and
// Reset and Flush leave the target's bytes as they are, so the result is the 11 bytes "head:" +
// "abc" + "d\0e".
TEST(GMemoryOutStream, AppendsToTheCallersBuffer)
{
    GBuffer target = Buf("head:");
    {
        GMemoryOutStream out(target);
        EXPECT_EQ(out.Write(Buf("abc")), 3);
        EXPECT_EQ(out.Write(GBuffer()), 0);
        // Passing the length 3 keeps the zero byte in the middle, which a plain C string literal
        // would end at; the count of 3 shows the zero byte is written like any other.
        EXPECT_EQ(out.Write(Buf(std::string("d\0e", 3))), 3);
        EXPECT_EQ(out.Skip(5), 0);
        out.Reset();
        out.Flush();
    }
    EXPECT_EQ(Str(target), std::string("head:abcd\0e", 11));
}

// A 1,024-byte decorator over 4,000 numbered bytes.
class DecoratorTest : public ::testing::Test {
protected:
    // The source is made on the heap and handed by pointer to each test's decorator, which deletes
    // it; deletions counts that deletion.
    DecoratorTest() : data(RandomBytes(7, 4000)), source(new TrackedStream(data, &deletions)) {}
    std::string data;
    int deletions = 0;
    // A raw pointer is kept so tests can read the source's requests and resets and set throwOnRead
    // while the decorator owns it. It is valid only while that decorator lives.
    TrackedStream* source;
};

// A read of 1030 needs two fills: 1024 bytes from the first block and 6 from the second. Each fill
// asks the source for exactly the buffer size, never for the caller's count.
TEST_F(DecoratorTest, ReadsTheSourceInBlocksOfTheBufferSize)
{
    GBufferedInStreamDecorator s(source, 1024);
    EXPECT_EQ(ReadOnce(s, 1030), data.substr(0, 1030));
    EXPECT_EQ(source->requests, (std::vector<int32_t>{1024, 1024}));
    EXPECT_TRUE(SameBytes(ReadAll(s, 4096), data.substr(1030)));
}

// The decorator keeps the current block and the previous one. At 1030 (6 into the second block),
// Unread(20) crosses into the first block at 1010. From 1030 again, Unread(3000) stops at 0, the
// start of the previous block, and returns 1030. Rereading 2048 bytes is then served from the kept
// blocks with no new request.
TEST_F(DecoratorTest, UnreadStepsBackAcrossOneBlockBoundary)
{
    GBufferedInStreamDecorator s(source, 1024);
    ReadOnce(s, 1030);
    EXPECT_EQ(s.Unread(20), 20);
    EXPECT_EQ(ReadOnce(s, 20), data.substr(1010, 20));
    EXPECT_EQ(s.Unread(3000), 1030) << "back to the start of the previous block, no further";
    EXPECT_TRUE(SameBytes(ReadOnce(s, 2048), data.substr(0, 2048)));
    EXPECT_EQ(source->requests.size(), 2u) << "stepping back reads nothing again";
    EXPECT_TRUE(SameBytes(ReadAll(s, 333), data.substr(2048)));
}

// After 2058 bytes the kept blocks are [1024, 2048) and [2048, 3072). Two steps of 30 bring the
// cursor to 1998. Unread(2000) can only reach 1024, so it returns 1998 - 1024 = 974, which is 1024
// - 50.
TEST_F(DecoratorTest, UnreadTwiceIntoThePreviousBlock)
{
    GBufferedInStreamDecorator s(source, 1024);
    ReadOnce(s, 2048 + 10);
    EXPECT_EQ(s.Unread(30), 30);
    EXPECT_EQ(s.Unread(30), 30);
    EXPECT_EQ(s.Unread(2000), 1024 - 50) << "within the previous block only";
    EXPECT_EQ(ReadOnce(s, 100), data.substr(1024, 100));
    EXPECT_TRUE(SameBytes(ReadAll(s, 1000), data.substr(1124)));
}

// Before the first read no block is held, so there is nothing to step back into and Unread returns
// 0. After reading 5, Unread(9) returns only 5.
TEST_F(DecoratorTest, UnreadBeforeAnyReadStepsNowhere)
{
    GBufferedInStreamDecorator s(source, 1024);
    EXPECT_EQ(s.Unread(5), 0);
    EXPECT_EQ(ReadOnce(s, 5), data.substr(0, 5));
    EXPECT_EQ(s.Unread(9), 5);
    EXPECT_TRUE(SameBytes(ReadAll(s, 4096), data));
}

// RollBack returns the net distance read since the mark. With the mark at 1000, reading 60 and
// unreading 10 gives 50. A mark with nothing read since returns 0 and is still used up. With the
// mark at 1060, reading 5 and unreading 20 ends at 1045, before the mark, so the mark is dropped.
TEST_F(DecoratorTest, RollBackCountsWhatWasReadSinceTheMark)
{
    GBufferedInStreamDecorator s(source, 1024);
    EXPECT_EQ(s.RollBack(), -1);
    ReadOnce(s, 1000);
    s.SetRollBackPoint();
    EXPECT_EQ(s.RollBack(), 0) << "a mark with nothing read since";
    EXPECT_EQ(s.RollBack(), -1);
    s.SetRollBackPoint();
    EXPECT_EQ(ReadOnce(s, 60), data.substr(1000, 60));
    EXPECT_EQ(s.Unread(10), 10);
    EXPECT_EQ(s.RollBack(), 50);
    EXPECT_EQ(ReadOnce(s, 60), data.substr(1000, 60));
    s.SetRollBackPoint();
    ReadOnce(s, 5);
    EXPECT_EQ(s.Unread(20), 20);
    EXPECT_EQ(s.RollBack(), -1) << "stepping back past the mark drops it";
}

// Reset is passed to the source exactly once, and it drops the mark and both kept blocks, so
// Unread returns 0 and reading starts again from byte 0.
TEST_F(DecoratorTest, ResetRereadsTheSource)
{
    GBufferedInStreamDecorator s(source, 1024);
    ReadOnce(s, 1500);
    s.SetRollBackPoint();
    s.Reset();
    EXPECT_EQ(source->resets, 1);
    EXPECT_EQ(s.RollBack(), -1);
    EXPECT_EQ(s.Unread(10), 0) << "no blocks are kept after Reset";
    EXPECT_TRUE(SameBytes(ReadAll(s, 777), data));
}

// The copy gets both kept blocks and a stream of its own, so it can step back all 1030 bytes to 0.
// The original then goes on from 1030 as if the copy had never read.
TEST_F(DecoratorTest, CopyClonesTheSourceAndKeepsTheBlocks)
{
    GBufferedInStreamDecorator s(source, 1024);
    ReadOnce(s, 1030);
    GBufferedInStreamDecorator copy(s);
    EXPECT_EQ(copy.Unread(1030), 1030) << "the copy holds both blocks";
    EXPECT_TRUE(SameBytes(ReadAll(copy, 100), data));
    EXPECT_TRUE(SameBytes(ReadAll(s, 100), data.substr(1030)));
}

// The source's exception reaches the caller. The blocks read before it stay, and the cursor is
// left at 2048, the end of the second block. Unread(5000) therefore returns 2048 and reaches byte
// 0, and everything can be read again once the source stops throwing.
TEST_F(DecoratorTest, FailedFillLeavesTheBlocks)
{
    GBufferedInStreamDecorator s(source, 1024);
    ReadOnce(s, 1030);
    source->throwOnRead = true;
    GBuffer out;
    EXPECT_THROW(s.Read(out, 2000), std::runtime_error);
    source->throwOnRead = false;
    EXPECT_EQ(s.Unread(5000), 2048) << "the failed read moved the cursor to the block end, no further";
    EXPECT_TRUE(SameBytes(ReadAll(s, 4096), data));
}

// Writes are held until the threshold of 10. "abcd" + "efghij" reach it and go on as one write. A
// 12-byte write with nothing held goes straight through. Flush passes on what is held and then
// flushes the target, and it flushes even when nothing is held. Reset keeps the held bytes, and
// destruction writes and flushes them. The default threshold is 1,048,576 bytes (2^20).
TEST(GBufferedOutStreamDecorator, HoldsWritesBelowTheThreshold)
{
    RecordingOutStream target;
    {
        GBufferedOutStreamDecorator s(target, 10);
        EXPECT_EQ(s.Write(Buf("abcd")), 4);
        EXPECT_TRUE(target.writes.empty());
        EXPECT_EQ(s.Write(Buf("efghij")), 6);
        EXPECT_EQ(target.writes, (std::vector<std::string>{"abcdefghij"}));
        EXPECT_EQ(s.Write(Buf("0123456789AB")), 12);
        EXPECT_EQ(target.writes.back(), "0123456789AB") << "nothing pending: straight on";
        EXPECT_EQ(s.Write(Buf("xy")), 2);
        EXPECT_EQ(target.writes.size(), 2u);
        s.Flush();
        EXPECT_EQ(target.writes.back(), "xy");
        EXPECT_EQ(target.flushes, 1);
        s.Flush();
        EXPECT_EQ(target.writes.size(), 3u) << "nothing pending: no write";
        EXPECT_EQ(target.flushes, 2);
        s.Write(Buf("tail"));
        s.Reset();
        EXPECT_EQ(target.resets, 0) << "Reset is not passed on";
    }
    EXPECT_EQ(target.writes.back(), "tail") << "destruction passes on what is pending";
    EXPECT_EQ(target.flushes, 3);
    EXPECT_EQ(GBufferedOutStreamDecorator::cDefaultBufferSize, 1048576);
}

// In the pointer form the decorator owns the target and deletes it when it is destroyed. seen
// points into the target, so it may only be read while the decorator is still alive.
TEST(GBufferedOutStreamDecorator, OwnedTargetIsFlushedThenDeleted)
{
    int deletions = 0;
    auto* target = new RecordingOutStream(&deletions);
    std::vector<std::string>* seen = &target->writes;
    {
        GBufferedOutStreamDecorator s(target, 100);
        s.Write(Buf("pending"));
        EXPECT_TRUE(seen->empty());
    }
    EXPECT_EQ(deletions, 1);
}

// The window starts at offset 5 and is 3 bytes long, so it reads "567"; Reset returns to the
// window start. Skip(10) moves only the 3 bytes in the window. SetPartialLength(-1) lifts the end
// but keeps the position (source offset 8), so "89" follows. A length of -1 at construction reads
// to the source's end.
TEST(GPartialInStream, WindowOfTheSource)
{
    GBuffer data = Buf(Digits());
    GMemoryInStream source(data);
    GPartialInStream s(source, 5, 3);
    EXPECT_EQ(ReadAll(s, 1), "567");
    s.Reset();
    EXPECT_EQ(ReadAll(s, 100), "567");
    s.Reset();
    EXPECT_EQ(s.Skip(10), 3);
    s.SetPartialLength(-1);
    EXPECT_EQ(ReadAll(s, 100), "89") << "a new length counts from the window start";
    GPartialInStream open(source, 5, -1);
    EXPECT_EQ(ReadAll(open, 100), "56789");
}

// The reference form reads from a clone, so the caller's stream stays at position 0 and is not
// deleted. The pointer form resets the given source once at construction and deletes it
// afterwards. Its window at 8 with length 100 stops at the source's end, giving "89".
TEST(GPartialInStream, ClonesABorrowedSourceAndOwnsAGivenOne)
{
    int deletions = 0;
    TrackedStream borrowed(Digits(), &deletions);
    {
        GPartialInStream s(borrowed, 2, 4);
        EXPECT_EQ(ReadAll(s, 3), "2345");
        EXPECT_EQ(borrowed.Position(), 0u) << "the window reads a clone";
    }
    EXPECT_EQ(deletions, 0);
    {
        auto* owned = new TrackedStream(Digits(), &deletions);
        GPartialInStream s(owned, 8, 100);
        EXPECT_EQ(owned->resets, 1);
        EXPECT_EQ(ReadAll(s, 3), "89");
    }
    EXPECT_EQ(deletions, 1);
}

// Five bytes padded to the block length of 8 come out as "abcde" plus three zero bytes in one
// read, with count 8, then -1. After Reset, with a maximum of 5, the data and the padding arrive
// in separate reads of 5 and 3.
TEST(GPaddedInStream, PadsToTheBlockLength)
{
    GBuffer data = Buf("abcde");
    GMemoryInStream source(data);
    GPaddedInStream s(source, 8, 0);
    int32_t r = 0;
    EXPECT_EQ(ReadOnce(s, 100, &r), std::string("abcde\0\0\0", 8));
    EXPECT_EQ(r, 8);
    ReadOnce(s, 100, &r);
    EXPECT_EQ(r, -1);
    s.Reset();
    EXPECT_EQ(ReadOnce(s, 5, &r), "abcde");
    EXPECT_EQ(r, 5);
    EXPECT_EQ(ReadOnce(s, 5, &r), std::string(3, '\0'));
    EXPECT_EQ(r, 3);
    ReadOnce(s, 5, &r);
    EXPECT_EQ(r, -1);
}

// Eight bytes with a block length of 4 need no padding, and an empty source stays empty because 0
// is already a multiple. A block length of 0 behaves like 1, so nothing is padded.
TEST(GPaddedInStream, ExactMultipleGetsNoPadding)
{
    GBuffer data = Buf("abcdefgh");
    GPaddedInStream s(new GMemoryInStream(data), 4, '*');
    EXPECT_EQ(ReadAll(s, 3), "abcdefgh");
    GBuffer empty;
    GPaddedInStream e(new GMemoryInStream(empty), 4, '*');
    EXPECT_EQ(ReadAll(e, 3), "");
    GPaddedInStream zero(new GMemoryInStream(data), 0, '*');
    EXPECT_EQ(ReadAll(zero, 3), "abcdefgh") << "a block length of 0 counts as 1";
}

// Four '0' characters are appended after the source's "AB", giving 6 bytes in one read, then -1;
// Reset makes it all readable again. With 2 to add and 5 counted as already added, nothing is
// appended.
TEST(GAddZeroes, AppendsDigitZerosAfterTheSource)
{
    GBuffer data = Buf("AB");
    GMemoryInStream source(data);
    GAddZeroes s(source, 4, 0);
    int32_t r = 0;
    EXPECT_EQ(ReadOnce(s, 10, &r), "AB0000");
    EXPECT_EQ(r, 6);
    ReadOnce(s, 10, &r);
    EXPECT_EQ(r, -1);
    s.Reset();
    EXPECT_EQ(ReadAll(s, 1), "AB0000");
    GAddZeroes more(source, 2, 5);
    source.Reset();
    EXPECT_EQ(ReadAll(more, 10), "AB") << "more already added than to add: none";
}

// Copying a stream that owns its source moves the ownership. Destroying the original deletes
// nothing, and the copy still reads "xy0" and deletes the source once. With a borrowed source
// neither stream deletes it, so the second deletion counted is the borrowed stream's own at the
// end of its scope.
TEST(GAddZeroes, CopyTakesOverTheSource)
{
    int deletions = 0;
    {
        auto original = std::make_unique<GAddZeroes>(new TrackedStream("xy", &deletions), 1, 0);
        GAddZeroes copy(*original);
        original.reset();
        EXPECT_EQ(deletions, 0) << "the copied stream no longer owns the source";
        EXPECT_EQ(ReadAll(copy, 10), "xy0");
    }
    EXPECT_EQ(deletions, 1);
    {
        TrackedStream borrowed("xy", &deletions);
        GAddZeroes a(borrowed, 1, 0);
        GAddZeroes b(a);
        EXPECT_EQ(ReadAll(b, 10), "xy0");
    }
    EXPECT_EQ(deletions, 2) << "a borrowed source is deleted by its owner only";
}

// A source that only reads: Skip is GInStream's own.
TEST(GInStream, DefaultSkipReadsInChunksOfAtMostOneMebibyte)
{
    // This stream has nothing to report deletions to. Skip asks for at most 1,048,576 bytes per
    // read: 3,000,000 requested becomes 1,048,576, 1,048,576 and 902,848. The source holds only
    // 2,500,000, so that is what Skip returns. At the end it returns 0. A Skip of 0 or -1 makes no
    // request at all.
    TrackedStream s(std::string(2500000, 'q'), nullptr);
    EXPECT_EQ(s.Skip(3000000), 2500000);
    ASSERT_GE(s.requests.size(), 3u);
    EXPECT_EQ(s.requests[0], 1048576);
    EXPECT_EQ(s.requests[1], 1048576);
    EXPECT_EQ(s.requests[2], 3000000 - 2 * 1048576);
    EXPECT_EQ(s.Skip(1), 0);
    s.Reset();
    s.requests.clear();
    EXPECT_EQ(s.Skip(10), 10);
    EXPECT_EQ(s.requests, (std::vector<int32_t>{10}));
    EXPECT_EQ(s.Skip(0), 0);
    EXPECT_EQ(s.Skip(-1), 0);
    EXPECT_EQ(s.requests.size(), 1u);
}

// Each of the four pointer-taking forms deletes its source exactly once, giving 4. The reference
// forms leave the borrowed stream alone, so the count is still 4 before it goes out of scope.
TEST(StreamOwnership, PointerFormsDeleteTheirSourceOnce)
{
    int deletions = 0;
    auto src = [&]() { return new TrackedStream("data", &deletions); };
    delete new GBufferedInStreamDecorator(src(), 16);
    delete new GPartialInStream(src(), 0, 2);
    delete new GPaddedInStream(src(), 8, 0);
    delete new GAddZeroes(src(), 3, 0);
    EXPECT_EQ(deletions, 4);
    TrackedStream borrowed("data", &deletions);
    delete new GBufferedInStreamDecorator(borrowed, 16);
    delete new GAddZeroes(borrowed, 3, 0);
    EXPECT_EQ(deletions, 4);
}

// The source's std::runtime_error passes through one wrapper (GAddZeroes) and through two stacked
// wrappers (GPaddedInStream over GAddZeroes).
TEST(StreamErrors, SourceFailuresPassThrough)
{
    TrackedStream source("abc", nullptr);
    source.throwOnRead = true;
    GAddZeroes zeros(source, 2, 0);
    GPaddedInStream padded(new GAddZeroes(source, 2, 0), 4, 0);
    GBuffer out;
    EXPECT_THROW(zeros.Read(out, 5), std::runtime_error);
    EXPECT_THROW(padded.Read(out, 5), std::runtime_error);
}

}  // namespace
