/*
 * Tests the stream combinators one class at a time: the connector that reads several sources in
 * sequence, the alternator that takes fixed-length turns from several sources, the interleaved
 * stream that turns planar blocks into samples, and the line padder that writes fill bytes after
 * each line. Each test builds sources from memory buffers or from the support library's tracked
 * and logged streams. It then reads through the combinator with Reads or ReadAll and checks the
 * bytes. It also checks the request sizes passed down, Reset, cloning and which sources get
 * deleted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GBuffer.h"
#include "GDecryptInStream.h"
#include "GInStreamAlternator.h"
#include "GInStreamConnector.h"
#include "GInterleavedInStream.h"
#include "GLinePadder.h"
#include "GMemoryInStream.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

// Reads with one request size until -1 and gives each result's bytes.
std::vector<std::string> Reads(GInStream& s, int32_t max, int limit = 1000)
{
    std::vector<std::string> reads;
    GBuffer out;
    for (int i = 0; i < limit; ++i) {
        // The same buffer is reused for every read, so checking the count against its length
        // requires each Read to replace the buffer's content rather than add to it.
        const int32_t got = s.Read(out, max);
        if (got == -1) {
            // At the end the buffer must be emptied too, so bytes left over from the previous read
            // fail the check.
            EXPECT_TRUE(out.IsEmpty());
            return reads;
        }
        EXPECT_EQ(got, out.GetLength());
        reads.push_back(Str(out));
    }
    // A stream that never answers -1 fails here after limit reads instead of hanging the test.
    ADD_FAILURE() << "no end after " << limit << " reads";
    return reads;
}

std::string Joined(const std::vector<std::string>& reads)
{
    std::string all;
    for (const std::string& r : reads)
        all += r;
    return all;
}

// A source that logs its deletion into a shared list.
class LoggedStream : public TrackedStream {
public:
    LoggedStream(std::string data, std::string name, std::vector<std::string>* log)
        : TrackedStream(std::move(data), nullptr), mName(std::move(name)), mLog(log)
    {
    }
    ~LoggedStream() override { mLog->push_back(mName); }
    // The clone holds "x" whatever the source held and logs as "clone of" plus the name, so
    // deleting a clone can be told apart from deleting its source.
    GInStream* CreateClone() const override { return new LoggedStream("x", "clone of " + mName, mLog); }

private:
    std::string mName;
    // Not owned: the vector must outlive this stream and any clone of it, since both destructors
    // write to it.
    std::vector<std::string>* mLog;
};

TEST(GInStreamConnector, ReadsTheSourcesOneAfterTheOther)
{
    GBuffer ab = Buf("AB"), none, cde = Buf("CDE");
    // With a request of 10, one read crosses all three sources and passes over the empty one; with
    // a request of 1, every byte is its own read. The memory streams are rebuilt on each pass
    // because the first pass consumes them.
    for (int32_t request : {10, 1}) {
        GMemoryInStream a(ab), empty(none), c(cde);
        GTable<GInStream*> sources;
        sources.Append(&a);
        sources.Append(&empty);
        sources.Append(&c);
        GInStreamConnector s(sources, false);
        const std::vector<std::string> reads = Reads(s, request);
        if (request == 10)
            EXPECT_EQ(reads, (std::vector<std::string>{"ABCDE"}));
        else
            EXPECT_EQ(reads, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    }
}

TEST(GInStreamConnector, PassesWhatIsLeftOfTheRequestToEachSource)
{
    TrackedStream a("AB", nullptr), b("CDEFGHIJKLMN", nullptr);
    GTable<GInStream*> sources;
    sources.Append(&a);
    sources.Append(&b);
    GInStreamConnector s(sources, false);
    GBuffer out;
    ASSERT_EQ(s.Read(out, 10), 10);
    EXPECT_EQ(Str(out), "ABCDEFGHIJ");
    // Source a is asked for the full 10 and gives 2, so b is asked only for what is still wanted:
    // 10 - 2 = 8.
    EXPECT_EQ(a.requests, (std::vector<int32_t>{10}));
    EXPECT_EQ(b.requests, (std::vector<int32_t>{8}));
}

TEST(GInStreamConnector, ResetStartsAgainWithTheFirstSource)
{
    TrackedStream a("AB", nullptr), b("CD", nullptr);
    GTable<GInStream*> sources;
    sources.Append(&a);
    sources.Append(&b);
    GInStreamConnector s(sources, false);
    EXPECT_EQ(ReadAll(s, 3), "ABCD");
    // Reset reaches every source, not only the one being read, so both counters go to 1 and
    // reading begins again with a.
    s.Reset();
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(b.resets, 1);
    EXPECT_EQ(ReadAll(s, 1), "ABCD");
}

TEST(GInStreamConnector, OwnedSourcesAreDeletedLastFirst)
{
    std::vector<std::string> log;
    {
        GTable<GInStream*> sources;
        for (const char* name : {"first", "second", "third"})
            sources.Append(new LoggedStream("x", name, &log));
        GInStreamConnector s(sources, true);
    }
    // With ownership set, destroying the connector deletes the sources in the reverse of the order
    // they were appended.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "second", "first"}));

    log.clear();
    LoggedStream borrowed("x", "borrowed", &log);
    {
        GTable<GInStream*> sources;
        sources.Append(&borrowed);
        GInStreamConnector s(sources, false);
    }
    // Without ownership the stack source is left alone, so nothing is logged when the connector
    // goes.
    EXPECT_TRUE(log.empty());
}

TEST(GInStreamConnector, ASourceThatCannotBeClonedGivesNoClone)
{
    std::vector<std::string> log;
    GTable<GInStream*> sources;
    sources.Append(new LoggedStream("x", "clonable", &log));
    // A decrypting stream gives no clone, so cloning the connector fails at its second source.
    sources.Append(new GDecryptInStream(new GMemoryInStream(new GBuffer(Buf("y")))));
    GInStreamConnector s(sources, true);
    // Cloning fails as a whole; it does not give a connector over only the sources that could be
    // cloned.
    EXPECT_EQ(s.CreateClone(), nullptr);
    // The clone already made of the first source went again.
    EXPECT_EQ(log, (std::vector<std::string>{"clone of clonable"}));
}

// Builds alternator entries over memory streams of the given strings, each borrowed (the false
// flag) with its turn length; keep holds the streams so they outlive the alternator.
GTable<GInStreamAlternator::tInStream> Turns(std::vector<std::unique_ptr<GInStream>>& keep,
                                             const std::vector<std::pair<std::string, int32_t>>& sources)
{
    GTable<GInStreamAlternator::tInStream> table;
    for (const auto& source : sources) {
        keep.emplace_back(new GMemoryInStream(new GBuffer(Buf(source.first))));
        table.Append({keep.back().get(), false, source.second});
    }
    return table;
}

TEST(GInStreamAlternator, TakesChunksInTurnUntilASourceRunsShort)
{
    // Chunks of 2 and 1 bytes: the first source's fourth turn finds nothing,
    // so the second source's last byte is never delivered.
    for (int32_t request : {1, 2, 3, 100}) {
        std::vector<std::unique_ptr<GInStream>> keep;
        GInStreamAlternator s(Turns(keep, {{"012345", 2}, {"abcd", 1}}));
        EXPECT_EQ(Joined(Reads(s, request)), "01a23b45c") << "requests of " << request;
        GBuffer out;
        EXPECT_EQ(s.Read(out, 100), -1) << "the alternation stays ended";
    }
}

TEST(GInStreamAlternator, GivesAtMostOneTurnPerSourceCall)
{
    std::vector<std::unique_ptr<GInStream>> keep;
    GInStreamAlternator s(Turns(keep, {{"012345", 2}, {"abcd", 1}}));
    GBuffer out;
    // Four bytes are the first source's turn of 2, the second's turn of 1 and one byte of the
    // first source's next turn; the second call finishes that turn with "3" before moving on to b.
    ASSERT_EQ(s.Read(out, 4), 4);
    EXPECT_EQ(Str(out), "01a2");
    ASSERT_EQ(s.Read(out, 4), 4);
    EXPECT_EQ(Str(out), "3b45");
    s.Reset();
    EXPECT_EQ(ReadAll(s, 100), "01a23b45c");
}

TEST(GInStreamAlternator, AnEmptyListEndsAtOnce)
{
    GTable<GInStreamAlternator::tInStream> none;
    GInStreamAlternator s(none);
    // The buffer starts non-empty, so the check shows that a read at the end clears it.
    GBuffer out("x");
    EXPECT_EQ(s.Read(out, 10), -1);
    EXPECT_TRUE(out.IsEmpty());
    s.Reset();
    EXPECT_EQ(s.Read(out, 10), -1);
}

TEST(GInStreamAlternator, SourcesWithoutATurnAreSkippedAndNeverSpin)
{
    std::vector<std::unique_ptr<GInStream>> keep;
    // Turns of 0 and -3 are passed over, so only "0123" in chunks of 2 and "ab" in chunks of 1
    // take part; the first source running dry ends the output after "01a23b".
    GInStreamAlternator s(Turns(keep, {{"zz", 0}, {"0123", 2}, {"yy", -3}, {"ab", 1}}));
    EXPECT_EQ(ReadAll(s, 100), "01a23b");

    std::vector<std::unique_ptr<GInStream>> keep2;
    // With no source having a positive turn, the read ends at once instead of cycling forever.
    GInStreamAlternator none(Turns(keep2, {{"zz", 0}, {"yy", 0}}));
    GBuffer out;
    EXPECT_EQ(none.Read(out, 10), -1);
}

TEST(GInStreamAlternator, DeletesOnlyTheSourcesItOwns)
{
    int ownedDeleted = 0, borrowedDeleted = 0;
    TrackedStream borrowed("ab", &borrowedDeleted);
    {
        GTable<GInStreamAlternator::tInStream> table;
        table.Append({new TrackedStream("01", &ownedDeleted), true, 1});
        table.Append({&borrowed, false, 1});
        GInStreamAlternator s(table);
        EXPECT_EQ(ReadAll(s, 10), "0a1b");
        // The clone is destroyed inside the scope, yet the owned count ends at 1, so the clone
        // does not delete the original's owned source.
        std::unique_ptr<GInStream> clone(s.CreateClone());
        ASSERT_NE(clone, nullptr);
    }
    EXPECT_EQ(ownedDeleted, 1);
    EXPECT_EQ(borrowedDeleted, 0);
}

GInterleavedInStream* Interleaving(const std::string& planar, int32_t planes, int32_t block, int32_t sampleSize)
{
    // The returned stream owns the memory stream, which owns its buffer; callers wrap it in a
    // unique_ptr.
    return new GInterleavedInStream(new GMemoryInStream(new GBuffer(Buf(planar))), planes, block, sampleSize);
}

TEST(GInterleavedInStream, BytesOfThreePlanesBecomePixels)
{
    // Three planes of block 4 are RSTU, GHIJ and BCDE; one byte from each plane in turn gives R G
    // B, then S H C, and so on.
    std::unique_ptr<GInStream> s(Interleaving("RSTUGHIJBCDE", 3, 4, 1));
    EXPECT_EQ(ReadAll(*s, 100), "RGBSHCTIDUJE");
    // After Reset the same output must come back even when it is pulled one byte at a time.
    s->Reset();
    EXPECT_EQ(ReadAll(*s, 1), "RGBSHCTIDUJE");
}

TEST(GInterleavedInStream, TwoByteSamplesComeOutWithTheirBytesExchanged)
{
    // Two planes of two 16-bit samples each, per round of block length 4.
    std::unique_ptr<GInStream> s(Interleaving("ABCDabcdEFGHefgh", 2, 4, 2));
    // Planes ABCD and abcd give samples AB and ab, then CD and cd, each emitted reversed as BA ba
    // DC dc; EFGH and efgh follow as the second round.
    EXPECT_EQ(ReadAll(*s, 5), "BAbaDCdcFEfeHGhg");
}

TEST(GInterleavedInStream, ARoundStopsAtItsShortestPlane)
{
    // The last round has 4, 1 and 0 bytes for its planes: nothing of it is
    // delivered, and the round before is whole.
    std::unique_ptr<GInStream> s(Interleaving("abcdABCD0123" "xyzXY", 3, 4, 1));
    EXPECT_EQ(ReadAll(*s, 100), "aA0bB1cC2dD3");
    // 4, 4 and 2 bytes: two samples of each plane.
    std::unique_ptr<GInStream> t(Interleaving("abcdABCD0123" "xyzXYZ1234", 3, 4, 1));
    EXPECT_EQ(ReadAll(*t, 100), "aA0bB1cC2dD3xY3yZ4");
    // An odd byte of a two-byte plane is dropped.
    std::unique_ptr<GInStream> u(Interleaving("abcABC", 2, 3, 2));
    // Planes abc and ABC of block 3 each hold one whole two-byte sample, ab and AB, which come out
    // as ba and BA.
    EXPECT_EQ(ReadAll(*u, 100), "baBA");
}

TEST(GInterleavedInStream, OnePlanePassesBlocksThrough)
{
    std::unique_ptr<GInStream> s(Interleaving("0123456789", 1, 4, 2));
    // With one plane the bytes keep their order with no exchange despite the two-byte sample, and
    // the trailing odd byte 9 is still delivered; requests of 3 cut across the blocks of 4.
    EXPECT_EQ(Reads(*s, 3), (std::vector<std::string>{"012", "345", "678", "9"}));
}

TEST(GInterleavedInStream, ShapesWithoutSamplesDeliverNothing)
{
    // Zero planes, a zero block length, a zero sample size, or a block of 1 smaller than a sample
    // of 2 each leave no whole sample, so the first read already ends.
    for (auto shape : {std::vector<int32_t>{0, 4, 1}, {3, 0, 1}, {3, 4, 0}, {2, 1, 2}}) {
        std::unique_ptr<GInStream> s(Interleaving("0123456789ab", shape[0], shape[1], shape[2]));
        GBuffer out;
        EXPECT_EQ(s->Read(out, 10), -1) << shape[0] << " planes, block " << shape[1] << ", sample " << shape[2];
    }
}

TEST(GLinePadder, EveryLineGetsItsPaddingTheShortLastOneToo)
{
    // Line length 3 with one pad byte: abc, def and the short g each get a zero after them.
    const std::string expected("abc\0def\0g\0", 10);
    for (int32_t request : {1, 3, 4, 9, 100}) {
        GBuffer data = Buf("abcdefg");
        GMemoryInStream src(data);
        GLinePadder s(src, 3, 1);
        EXPECT_TRUE(SameBytes(ReadAll(s, request), expected)) << "requests of " << request;
    }
}

TEST(GLinePadder, TheEndIsMinusOneNotZero)
{
    GBuffer data = Buf("abcdef");
    GMemoryInStream src(data);
    GLinePadder s(src, 3, 2);
    GBuffer out;
    // Two lines of 3 bytes, each with 2 pad bytes, give 3+2+3+2 = 10.
    EXPECT_EQ(s.Read(out, 100), 10);
    EXPECT_EQ(s.Read(out, 100), -1);
    EXPECT_EQ(s.Read(out, 100), -1);

    GBuffer empty;
    GMemoryInStream none(empty);
    GLinePadder e(none, 3, 2);
    // An empty source ends at once, and no padding is made for a line with no bytes.
    EXPECT_EQ(e.Read(out, 100), -1);
}

TEST(GLinePadder, ALineLengthBelowOneEndsInsteadOfSpinning)
{
    GBuffer data = Buf("abcdef");
    GMemoryInStream src(data);
    // A line length of 0 could never advance through the source, so the first read ends.
    GLinePadder s(src, 0, 2);
    GBuffer out;
    EXPECT_EQ(s.Read(out, 100), -1);
}

TEST(GLinePadder, WithoutASourceItIsEmpty)
{
    // The cast selects the pointer constructor; a null source must give an empty stream, a
    // harmless Reset and no clone.
    GLinePadder s(static_cast<GInStream*>(nullptr), 3, 1);
    GBuffer out;
    EXPECT_EQ(s.Read(out, 10), -1);
    s.Reset();
    EXPECT_EQ(s.CreateClone(), nullptr);
}

TEST(GLinePadder, ResetDropsTheLeftover)
{
    TrackedStream src("abcdefgh", nullptr);
    GLinePadder s(src, 4, 4);
    GBuffer out;
    // A request of 2 leaves cd of the first line held inside the padder.
    ASSERT_EQ(s.Read(out, 2), 2);
    EXPECT_EQ(Str(out), "ab");
    s.Reset();
    EXPECT_EQ(src.resets, 1);
    // Reset resets the source and throws away the held cd, so output restarts at the first line:
    // abcd plus four zeros, then efgh plus four zeros.
    EXPECT_TRUE(SameBytes(ReadAll(s, 5), std::string("abcd\0\0\0\0efgh\0\0\0\0", 16)));
}

TEST(GLinePadder, AssignmentTakesOverTheSourceAndItsOwnership)
{
    int deleted = 0;
    {
        GBuffer other = Buf("zz");
        GMemoryInStream borrowed(other);
        GLinePadder owner(new TrackedStream("abcdef", &deleted), 3, 1);
        GLinePadder taker(borrowed, 1, 1);
        // After the assignment, the taker reads the owner's source from its start, with the
        // owner's line length 3 and pad 1.
        taker = owner;
        EXPECT_TRUE(SameBytes(ReadAll(taker, 100), std::string("abc\0def\0", 8)));
    }
    EXPECT_EQ(deleted, 1) << "deleted once, by the padder that took it over";
}

TEST(GLinePadder, CloneOverANonClonableSourceIsNull)
{
    GDecryptInStream src(new GMemoryInStream(new GBuffer(Buf("abc"))));
    GLinePadder s(src, 2, 1);
    // The padder's clone depends on cloning its source; a decrypting source gives none, so neither
    // does the padder.
    EXPECT_EQ(s.CreateClone(), nullptr);
}

}  // namespace
