/*
 * Tests stream copying and comparison against a progress centre that records each range opened and
 * closed. The fixture installs a fresh RecordingCenter per test; CopyStream and StreamsAreEqual
 * open a range of share 0 around each chunk on it. The tests check the chunk sizes, the returned
 * result, where the source stream is left, and that a cancellation at a chosen Start ends the copy
 * with every opened range closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GAbortException.h"
#include "GBuffer.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GProgress.h"
#include "GProgressCenter.h"
#include "GStreamSupport.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

// A progress centre that records the ranges opened and closed and can cancel
// at a chosen Start.
class RecordingCenter : public GProgressCenter {
public:
    // Records the share, then throws on the Start whose 1-based count equals cancelAtStart, before
    // open is raised, so a cancelled range never counts as opened; the default 0 never matches,
    // because starts already holds at least one entry.
    void Start(double share) override
    {
        starts.push_back(share);
        if (int(starts.size()) == cancelAtStart)
            throw GAbortException();
        ++open;
    }
    // Each Stop closes one range; open is back at 0 when every Start that returned has its Stop.
    void Stop() override
    {
        ++stops;
        --open;
    }
    void ThrowIfAborted() override {}

    std::vector<double> starts;
    int stops = 0;
    int open = 0;
    int cancelAtStart = 0;
};

// Installs a recording centre for a test's life.
class StreamSupportProgress : public ::testing::Test {
protected:
    // Every test of the fixture starts with a new centre and nothing recorded; TearDown leaves no
    // centre installed for the tests that follow.
    void SetUp() override { GProgressCenter::SetInstance(mCenter = new RecordingCenter); }
    void TearDown() override { GProgressCenter::SetInstance(nullptr); }
    RecordingCenter* mCenter = nullptr;
};

TEST(GProgress, OpensAndClosesARangeOnTheInstalledCentre)
{
    // Built while no centre is installed, so it has nothing to open a range on.
    GProgress nothingInstalled(0.5);  // no centre: nothing to tell
    auto* center = new RecordingCenter;
    GProgressCenter::SetInstance(center);
    {
        GProgress outer(1.0);
        EXPECT_EQ(center->open, 1);
        GProgress inner(0.25);
        // Ranges nest: both stay open until the scope ends and both destructors call Stop.
        EXPECT_EQ(center->open, 2);
    }
    EXPECT_EQ(center->starts, (std::vector<double>{1.0, 0.25}));
    EXPECT_EQ(center->stops, 2);
    GProgressCenter::SetInstance(nullptr);
    EXPECT_EQ(GProgressCenter::GetInstance(), nullptr);
}

TEST_F(StreamSupportProgress, CopyStreamCopiesTheRestChunkByChunk)
{
    const std::string data = RandomBytes(31, 250000);
    GBuffer source = Buf(data);
    GMemoryInStream from(source);
    // Reading 1000 bytes first makes the copy start mid-stream: 249000 bytes remain, split into
    // chunks of 102400, 102400 and 44200.
    ASSERT_EQ(ReadSome(from, 1000), data.substr(0, 1000));
    RecordingOutStream to;
    to.answer = 7;  // the result is the sum of what the target says
    // Three writes, each answered with 7, give 21, so the result is not a byte count of its own.
    EXPECT_EQ(GStreamSupport::CopyStream(from, to), 3 * 7);
    ASSERT_EQ(to.writes.size(), 3u);
    EXPECT_EQ(to.writes[0].size(), 102400u);
    EXPECT_EQ(to.writes[1].size(), 102400u);
    EXPECT_TRUE(SameBytes(to.All(), data.substr(1000)));
    EXPECT_EQ(to.resets, 0);
    // A range of share 0 around each chunk and around the read that ends.
    EXPECT_EQ(mCenter->starts, std::vector<double>(4, 0.0));
    EXPECT_EQ(mCenter->stops, 4);
    GBuffer out;
    EXPECT_EQ(from.Read(out, 1), -1) << "the source is left at its end";
}

TEST_F(StreamSupportProgress, CopyStreamOfNothingWritesNothing)
{
    GBuffer empty;
    GMemoryInStream from(empty);
    RecordingOutStream to;
    EXPECT_EQ(GStreamSupport::CopyStream(from, to), 0);
    EXPECT_TRUE(to.writes.empty());
}

TEST_F(StreamSupportProgress, ACancellationStopsTheCopy)
{
    // The second Start throws after the first chunk's 102400 bytes are written and its range is
    // closed, so the copy holds exactly one chunk.
    mCenter->cancelAtStart = 2;
    GBuffer source = Buf(RandomBytes(32, 300000));
    GMemoryInStream from(source);
    GBuffer copy;
    GMemoryOutStream to(copy);
    EXPECT_THROW(GStreamSupport::CopyStream(from, to), GAbortException);
    EXPECT_EQ(copy.GetLength(), 102400);
    EXPECT_EQ(mCenter->open, 0) << "every range opened was closed";
}

TEST(GStreamSupport, CopyStreamWorksWithoutAProgressCentre)
{
    const std::string data = RandomBytes(33, 5000);
    GBuffer source = Buf(data);
    GMemoryInStream from(source);
    GBuffer copy;
    GMemoryOutStream to(copy);
    // With GMemoryOutStream as the target the summed answers come to the 5000 bytes written.
    EXPECT_EQ(GStreamSupport::CopyStream(from, to), 5000);
    EXPECT_EQ(Str(copy), data);
}

struct EqualCase {
    const char* name;
    std::string a;
    std::string b;
    bool equal;
};

// Flips bit 0x20 of the byte at the index, so the result differs from the input in that byte only;
// the index must lie inside the string.
std::string Changed(std::string s, size_t at)
{
    s[at] = char(s[at] ^ 0x20);
    return s;
}

TEST_F(StreamSupportProgress, StreamsAreEqualComparesContentAndLength)
{
    const std::string big = RandomBytes(34, 250000);
    // With 250000 bytes and 102400-byte chunks, index 200000 falls in the third chunk, and 102400
    // against 102401 bytes differ only by one byte of length in the second chunk.
    const EqualCase cases[] = {
        {"both empty", "", "", true},
        {"same", big, big, true},
        {"one more byte in b", big.substr(0, 102400), big.substr(0, 102401), false},
        {"one more byte in a", big.substr(0, 102401), big.substr(0, 102400), false},
        {"a empty", "", "x", false},
        {"b empty", "x", "", false},
        {"differs in the last chunk", big, Changed(big, 200000), false},
        {"differs in the last byte", big, Changed(big, big.size() - 1), false},
        {"differs in the first byte", big, Changed(big, 0), false},
    };
    for (const EqualCase& c : cases) {
        GBuffer a = Buf(c.a), b = Buf(c.b);
        GMemoryInStream sa(a), sb(b);
        EXPECT_EQ(GStreamSupport::StreamsAreEqual(sa, sb), c.equal) << c.name;
    }
    // Comparing opens only ranges of share 0, and none are left open after all the cases.
    for (double share : mCenter->starts)
        EXPECT_EQ(share, 0.0);
    EXPECT_EQ(mCenter->open, 0);
}

TEST(GStreamSupport, StreamsAreComparedFromWhereTheyAre)
{
    const std::string data = RandomBytes(35, 120000);
    GBuffer whole = Buf(data), tail = Buf(data.substr(10));
    GMemoryInStream a(whole), b(tail);
    // a now stands at byte 10 and b holds the bytes from 10 on, so they are equal only if each is
    // compared from its current position.
    ASSERT_EQ(ReadSome(a, 10).size(), 10u);
    EXPECT_TRUE(GStreamSupport::StreamsAreEqual(a, b));

    // A difference in the first chunk leaves both after that chunk.
    GBuffer other = Buf(Changed(data, 5));
    GMemoryInStream c(whole), d(other);
    EXPECT_FALSE(GStreamSupport::StreamsAreEqual(c, d));
    // The change at byte 5 is found in the first chunk after both streams were read to 102400; d
    // holds the unchanged bytes from there on.
    EXPECT_EQ(ReadSome(c, 5), data.substr(102400, 5));
    EXPECT_EQ(ReadSome(d, 5), data.substr(102400, 5));
}

}  // namespace
