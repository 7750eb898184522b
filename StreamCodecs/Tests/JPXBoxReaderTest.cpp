/*
 * Tests GJPXBoxReader on byte strings built from JPXTestBytes helpers. It covers top-level boxes
 * and sub-boxes in the plain, extended and open length forms, and reading big-endian values,
 * skipping and copying inside the current box. It also checks that impossible lengths are rejected
 * with id 2453. TrackedStream records the size of each request the reader makes, and EndlessZeros
 * counts what it hands out, so tests can limit how much the reader asks for before it throws.
 * LimitScope changes the static content limit, which every reader in the process shares, and
 * restores it at the end of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CodecTestData.h"
#include "GJPXBoxReader.h"
#include "GMemoryInStream.h"
#include "JPXTestBytes.h"
#include "StreamTestSupport.h"

namespace {

using namespace JPXTest;
using CodecTest::ThrownId;
using StreamTest::Str;
using StreamTest::TrackedStream;

// Packs the four characters of a type big-endian, the form ReadBox returns; for example "abcd"
// gives 0x61626364.
constexpr uint32_t Type(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

// Restores the reader's content limit when a test ends.
class LimitScope {
public:
    // Saves the shared static limit before overwriting it. The destructor puts it back even when
    // an ASSERT leaves the test early.
    explicit LimitScope(uint64_t limit) : mSaved(GJPXBoxReader::sContentLimit) { GJPXBoxReader::sContentLimit = limit; }
    ~LimitScope() { GJPXBoxReader::sContentLimit = mSaved; }

private:
    uint64_t mSaved;
};

// A source of zero bytes without end that counts what it delivers.
class EndlessZeros : public GInStream {
public:
    GInStream* CreateClone() const override { return nullptr; }
    // Each call hands out exactly max zero bytes and never reports an end. largestRequest keeps
    // the biggest max asked for, and delivered keeps the running total.
    int32_t Read(GBuffer& out, int32_t max) override
    {
        largestRequest = std::max(largestRequest, max);
        out.SetLength(max);
        std::fill(out.GetWritePtr(), out.GetWritePtr() + max, 0);
        delivered += max;
        return max;
    }
    void Reset() override {}

    int64_t delivered = 0;
    int32_t largestRequest = 0;
};

// Adds up every request the reader made of the source, to show how far it read before throwing.
int64_t Requested(const TrackedStream& s)
{
    int64_t sum = 0;
    for (int32_t r : s.requests)
        sum += r;
    return sum;
}

TEST(JPXBoxReader, ReadsTopLevelBoxesWholeAndTheirValuesBigEndian)
{
    // The first box holds 1 + 2 + 4 + 8 = 15 content bytes, so its length is 15 and a fifth value
    // has nothing left to read.
    const std::string file = Box("abcd", U8(0x81) + U16(0x1234) + U32(0x89ABCDEF) + U64(0x0102030405060708ull)) +
                             Box("empt", "") + Box("last", "xyz");
    TrackedStream source(file, nullptr);
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("abcd"));
    EXPECT_EQ(reader.GetBoxLength(), 15u);
    EXPECT_EQ(reader.GetByteValue(), 0x81);
    EXPECT_EQ(reader.GetWordValue(), 0x1234);
    EXPECT_EQ(reader.GetLongValue(), 0x89ABCDEFu);
    EXPECT_EQ(reader.GetLongLongValue(), 0x0102030405060708ull);
    EXPECT_EQ(ThrownId([&] { reader.GetByteValue(); }), 2453);
    ASSERT_EQ(reader.ReadBox(), Type("empt"));
    EXPECT_EQ(reader.GetBoxLength(), 0u);
    ASSERT_EQ(reader.ReadBox(), Type("last"));
    EXPECT_EQ(Str(*reader.GetBoxData(100)), "xyz");
    // After the last box, ReadBox keeps returning 0 rather than throwing.
    EXPECT_EQ(reader.ReadBox(), 0u);
    EXPECT_EQ(reader.ReadBox(), 0u);
    // Each box: its header in one request, its content in one more.
    EXPECT_EQ(source.requests[0], 8);
    EXPECT_EQ(source.requests[1], 15);
}

TEST(JPXBoxReader, ExtendedLengthOfTwentyHoldsFourContentBytes)
{
    // Extended form: a length field of 1 and then a 64-bit length of 20, which counts the 16
    // header bytes, so 20 - 16 = 4 content bytes remain.
    const std::string file = U32(1) + "xlbx" + U64(20) + "ABCD" + Box("next", "n");
    GMemoryInStream source(new GBuffer(StreamTest::Buf(file)));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("xlbx"));
    EXPECT_EQ(reader.GetBoxLength(), 4u);
    EXPECT_EQ(Str(*reader.GetBoxData(10)), "ABCD");
    EXPECT_EQ(reader.ReadBox(), Type("next"));
}

TEST(JPXBoxReader, OpenBoxRunsToTheEndOfTheSourceAndIsTheLast)
{
    // More than one read step of content.
    const std::string content = StreamTest::RandomBytes(7, 3 * 1024 * 1024 + 17);
    const std::string file = Box("head", "h") + OpenBox("jp2c", content);
    GMemoryInStream source(new GBuffer(StreamTest::Buf(file)));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("head"));
    ASSERT_EQ(reader.ReadBox(), Type("jp2c"));
    // An open box's length is whatever the source still holds, here more than 3 MiB.
    EXPECT_EQ(reader.GetBoxLength(), uint32_t(content.size()));
    EXPECT_TRUE(StreamTest::SameBytes(Str(*reader.GetBoxData(int32_t(content.size()))), content));
    EXPECT_EQ(reader.ReadBox(), 0u);
}

TEST(JPXBoxReader, AnIncompleteHeaderEndsTheBoxes)
{
    // Cuts of 0, 1 and 7 bytes leave no header or only part of the 8-byte header. At the top level
    // this means no more boxes, whereas a cut extended length throws (see the cases further down).
    for (size_t n : {0, 1, 7}) {
        GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", "12345678").substr(0, n))));
        GJPXBoxReader reader(source);
        EXPECT_EQ(reader.ReadBox(), 0u) << n;
    }
}

TEST(JPXBoxReader, WalksSubBoxesOfEveryLengthForm)
{
    // One sub-box of each length form: plain, extended, empty, and open as the last one.
    const std::string content =
        Box("one ", U16(0xBEEF)) + XBox("two ", "xy") + Box("thr ", "") + OpenBox("four", "rest of it");
    const std::string file = Box("supr", content) + Box("afte", "");
    GMemoryInStream source(new GBuffer(StreamTest::Buf(file)));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("supr"));
    // NextSubBox walks inside the content of the box ReadBox returned. GetBoxLength and the value
    // getters then refer to the current sub-box.
    ASSERT_EQ(reader.NextSubBox(), Type("one "));
    EXPECT_EQ(reader.GetBoxLength(), 2u);
    EXPECT_EQ(reader.GetWordValue(), 0xBEEF);
    ASSERT_EQ(reader.NextSubBox(), Type("two "));
    EXPECT_EQ(reader.GetBoxLength(), 2u);
    // Values of one sub-box are never read from the next one's bytes.
    EXPECT_EQ(ThrownId([&] { reader.GetLongValue(); }), 2453);
    EXPECT_EQ(Str(*reader.GetBoxData(50)), "xy");
    ASSERT_EQ(reader.NextSubBox(), Type("thr "));
    EXPECT_EQ(reader.GetBoxLength(), 0u);
    ASSERT_EQ(reader.NextSubBox(), Type("four"));
    EXPECT_EQ(reader.GetBoxLength(), 10u);
    EXPECT_EQ(Str(*reader.GetBoxData(50)), "rest of it");
    // Once the last sub-box is done, NextSubBox returns 0.
    EXPECT_EQ(reader.NextSubBox(), 0u);
    // The open sub-box also ended the file's boxes.
    EXPECT_EQ(reader.ReadBox(), 0u);
}

TEST(JPXBoxReader, ValuesPastTheContentThrow)
{
    GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", "123"))));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("abcd"));
    // Three bytes left: a long value throws, and smaller ones still read.
    EXPECT_EQ(ThrownId([&] { reader.GetLongValue(); }), 2453);
    EXPECT_EQ(ThrownId([&] { reader.GetLongLongValue(); }), 2453);
    // The two bytes '1' '2' read big-endian give 0x3132; the failed long reads before it moved
    // nothing.
    EXPECT_EQ(reader.GetWordValue(), 0x3132);
    EXPECT_EQ(ThrownId([&] { reader.GetWordValue(); }), 2453);
    EXPECT_EQ(reader.GetByteValue(), '3');
}

TEST(JPXBoxReader, SkipStopsAtTheLastByte)
{
    GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", "0123456789"))));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("abcd"));
    // Skip returns how many bytes it moved; zero and negative counts move nothing.
    EXPECT_EQ(reader.Skip(0), 0);
    EXPECT_EQ(reader.Skip(-3), 0);
    EXPECT_EQ(reader.Skip(2), 2);
    EXPECT_EQ(reader.GetByteValue(), '2');
    // Seven left, twenty asked: to the last byte, six moved.
    EXPECT_EQ(reader.Skip(20), 6);
    EXPECT_EQ(reader.GetByteValue(), '9');
    // Nothing is left after the '9' was read, so further skips move 0.
    EXPECT_EQ(reader.Skip(1), 0);
    EXPECT_EQ(reader.Skip(5), 0);
}

TEST(JPXBoxReader, SkipOfExactlyTheRestMovesToTheEnd)
{
    GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", "0123"))));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("abcd"));
    // Skipping exactly the four remaining bytes is allowed and leaves the position at the end.
    EXPECT_EQ(reader.Skip(4), 4);
    EXPECT_EQ(ThrownId([&] { reader.GetByteValue(); }), 2453);
}

TEST(JPXBoxReader, BoxDataIsACopyThatLeavesThePosition)
{
    GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", "0123456789"))));
    GJPXBoxReader reader(source);
    ASSERT_EQ(reader.ReadBox(), Type("abcd"));
    reader.Skip(3);
    // GetBoxData(n) copies at most n bytes from the position. A larger n gives the rest, and 0 or
    // a negative n gives an empty buffer. The final read of '3' shows the position did not move.
    EXPECT_EQ(Str(*reader.GetBoxData(4)), "3456");
    EXPECT_EQ(Str(*reader.GetBoxData(100)), "3456789");
    EXPECT_EQ(Str(*reader.GetBoxData(0)), "");
    EXPECT_EQ(Str(*reader.GetBoxData(-1)), "");
    EXPECT_EQ(reader.GetByteValue(), '3');
}

TEST(JPXBoxReader, ImpossibleTopLevelLengthsThrowBeforeAnyContentIsRead)
{
    struct Case {
        const char* name;
        std::string file;
    };
    std::vector<Case> cases;
    // Length fields 2 to 7 are shorter than the 8-byte header that holds them.
    for (uint32_t lbox = 2; lbox <= 7; ++lbox)
        cases.push_back({"short length field", RawBox(lbox, "abcd", std::string(64, 'x'))});
    // An extended length must cover at least its own 16 header bytes.
    cases.push_back({"extended length below 16", U32(1) + "abcd" + U64(15) + std::string(64, 'x')});
    cases.push_back({"extended length 0", U32(1) + "abcd" + U64(0) + std::string(64, 'x')});
    cases.push_back({"extended length 2^40", U32(1) + "abcd" + U64(uint64_t(1) << 40) + std::string(64, 'x')});
    cases.push_back({"extended length 2^64-1", U32(1) + "abcd" + U64(~uint64_t(0)) + std::string(64, 'x')});
    cases.push_back({"32-bit length above the limit", RawBox(0xFFFFFFFFu, "abcd", std::string(64, 'x'))});
    cases.push_back({"extended length cut", U32(1) + "abcd" + U32(0)});
    for (const Case& c : cases) {
        TrackedStream source(c.file, nullptr);
        GJPXBoxReader reader(source);
        EXPECT_EQ(ThrownId([&] { reader.ReadBox(); }), 2453) << c.name;
        // Each case throws after at most the 16 header bytes were asked for, never any content.
        EXPECT_LE(Requested(source), 16) << c.name;
    }
}

TEST(JPXBoxReader, ContentCutShortThrowsWithoutReservingTheAnnouncedLength)
{
    // 900 MiB announced, 20 bytes there.
    TrackedStream source(RawBox(900u << 20, "jp2c", std::string(20, 'c')), nullptr);
    GJPXBoxReader reader(source);
    EXPECT_EQ(ThrownId([&] { reader.ReadBox(); }), 2453);
    // No single request goes above 1 MiB, so the announced length is never asked for in one piece.
    EXPECT_LE(*std::max_element(source.requests.begin(), source.requests.end()), 1 << 20);

    // Keeps 12 of 18 bytes: the header promises 10 content bytes, but only 4 follow.
    GMemoryInStream small(new GBuffer(StreamTest::Buf(Box("abcd", "0123456789").substr(0, 12))));
    GJPXBoxReader cut(small);
    EXPECT_EQ(ThrownId([&] { cut.ReadBox(); }), 2453);
}

TEST(JPXBoxReader, ContentAboveTheLimitThrows)
{
    // Lowers the limit to 4 MiB for this test only.
    LimitScope limit(4 << 20);
    {
        TrackedStream source(RawBox((4u << 20) + 9, "jp2c", std::string(16, 'c')), nullptr);
        GJPXBoxReader reader(source);
        EXPECT_EQ(ThrownId([&] { reader.ReadBox(); }), 2453);
        // Only the 8-byte header was requested: a length above the limit throws before any content
        // is read.
        EXPECT_EQ(Requested(source), 8);
    }
    {
        // An open box counts as it is read: the reading stops just past the
        // limit instead of at the end of an endless source.
        EndlessZeros endless;
        GJPXBoxReader reader(endless);
        EXPECT_EQ(ThrownId([&] { reader.ReadBox(); }), 2453);
        // The reader may go past the 4 MiB limit by at most two 1 MiB steps before it stops.
        EXPECT_LE(endless.delivered, (4 << 20) + 2 * (1 << 20));
        EXPECT_LE(endless.largestRequest, 1 << 20);
    }
    {
        // The limit itself is allowed.
        const std::string content(4u << 20, 'q');
        GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("abcd", content) + OpenBox("open", content))));
        GJPXBoxReader reader(source);
        EXPECT_EQ(reader.ReadBox(), Type("abcd"));
        EXPECT_EQ(reader.ReadBox(), Type("open"));
        EXPECT_EQ(reader.GetBoxLength(), uint32_t(content.size()));
    }
}

TEST(JPXBoxReader, ImpossibleSubBoxLengthsThrow)
{
    struct Case {
        const char* name;
        std::string content;
    };
    std::vector<Case> cases;
    for (uint32_t lbox = 2; lbox <= 7; ++lbox)
        cases.push_back({"short length field", RawBox(lbox, "sub ", std::string(16, 'x'))});
    cases.push_back({"extended length below 16", U32(1) + "sub " + U64(12) + std::string(16, 'x')});
    cases.push_back({"extended length 2^40", U32(1) + "sub " + U64(uint64_t(1) << 40) + std::string(16, 'x')});
    // The sub-box declares 30 bytes, but its parent holds only its 8-byte header and 16 more.
    cases.push_back({"past its parent", RawBox(30, "sub ", std::string(16, 'x'))});
    // After an 8-byte empty box, a second sub-box declares 9 bytes where only its own 8 bytes
    // remain.
    cases.push_back({"second one past its parent", Box("ok  ", "") + RawBox(9, "sub ", "")});
    // Inside a parent, a header cut at 7 of its 8 bytes throws, unlike the top-level case above.
    cases.push_back({"header cut", Box("ok  ", "") + U32(16) + "sub"});
    cases.push_back({"extended header cut", U32(1) + "sub " + U32(0)});
    for (const Case& c : cases) {
        GMemoryInStream source(new GBuffer(StreamTest::Buf(Box("supr", c.content))));
        GJPXBoxReader reader(source);
        ASSERT_NE(reader.ReadBox(), 0u) << c.name;
        // Walks the sub-boxes until one of them throws; each case must end with id 2453.
        EXPECT_EQ(ThrownId([&] {
                      while (reader.NextSubBox() != 0) {
                      }
                  }),
                  2453)
            << c.name;
    }
}

}  // namespace
