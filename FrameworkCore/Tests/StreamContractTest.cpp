/*
 * Runs one parameterized suite over a table of stream cases. Each case gives a name, a builder
 * that wires a stream over Data(), the bytes the stream must yield, and how its Reset and clones
 * behave. Built keeps the buffers and borrowed sources alive beyond the stream under test, and
 * every check calls Make to get a fresh stream. Expected content comes mostly from helpers written
 * here (Hex, SpacedHex, Interleaved, LinesPadded, Dealt) rather than from the classes under test.
 * The four TEST_P bodies check full reads at several request sizes, Reset, Skip, and clones taken
 * at several positions, each following the case's CloneRule and reset flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GAddZeroes.h"
#include "GBuffer.h"
#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GDecryptInStream.h"
#include "GEncryptOutStream.h"
#include "GHexDecode.h"
#include "GHexEncode.h"
#include "GInStreamAlternator.h"
#include "GInStreamConnector.h"
#include "GInterleavedInStream.h"
#include "GLinePadder.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GPaddedInStream.h"
#include "GPartialInStream.h"
#include "GReadAheadStream.h"
#include "StreamTestSupport.h"
#include "StringTestSupport.h"

// One contract, checked over every input stream class: whole content in any
// request size, Reset, Skip and clones taken mid-stream. Where a class departs
// from the rule on purpose, the table says so.
namespace {

using namespace StreamTest;

// How a clone taken mid-stream behaves.
enum class CloneRule {
    Continues,          // reads on from the same place
    Null,               // the class cannot be cloned
    DropsCarriedDigit,  // hex encoder: a digit carried between requests is not in the clone
    DropsCache,         // interleaved stream: starts at the next round of its source
    AtSourcePosition,   // read-ahead stream: starts where its reader thread left the source
};

// A built stream together with whatever it borrows.
struct Built {
    std::vector<std::unique_ptr<GBuffer>> buffers;
    std::vector<std::unique_ptr<GInStream>> borrowed;
    // Declared last, so it is destroyed before the sources and buffers it reads from; the tests
    // move it out through Make and keep the Built alive longer.
    std::unique_ptr<GInStream> stream;

    // Each buffer sits in its own heap allocation, so the returned reference stays valid when
    // later Keep calls grow the vector.
    const GBuffer& Keep(const std::string& bytes)
    {
        buffers.push_back(std::make_unique<GBuffer>(Buf(bytes)));
        return *buffers.back();
    }
    // Takes ownership for the Built's lifetime and hands back a reference, for streams that are
    // built borrowing their source.
    GInStream& Borrow(GInStream* s)
    {
        borrowed.emplace_back(s);
        return *s;
    }
};

struct StreamCase {
    std::string name;
    // Fills the given Built's stream; it is called once per stream under test, so every check
    // starts from a fresh build.
    std::function<void(Built&)> make;
    std::string expected;
    CloneRule clone = CloneRule::Continues;
    bool resets = true;  // false: Reset does nothing
    // The content from the start of the data, where Reset goes, when the
    // stream was built part-way into it; empty: the expected content.
    std::string afterReset;
    const std::string& AfterReset() const { return afterReset.empty() ? expected : afterReset; }
    // DropsCache: the bytes one round of the source gives.
    size_t roundBytes = 0;
};

// Test names instead of the parameter's bytes in the log.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Hex(const std::string& bytes)
{
    std::string s;
    char two[3];
    for (unsigned char c : bytes) {
        // The buffer of 3 holds the two lowercase digits and the terminator snprintf writes; byte
        // 10 gives "0a".
        std::snprintf(two, sizeof two, "%02x", c);
        s += two;
    }
    return s;
}

// Hex text with white space of every kind the decoder skips between digits,
// both letter cases, the end marker and bytes after it that must never be read.
std::string SpacedHex(const std::string& bytes)
{
    static const char* const cGaps[] = {"", " ", "\n", "\t", "\r\n", "\x08\x0B", "  "};
    std::string s;
    std::string hex = Hex(bytes);
    // For hex 0a1f: 0 gets no gap, a gets a space, 1 gets a newline, and f at position 3 becomes F
    // followed by a tab, giving "0a 1\nF\t". Case and gap patterns cycle by 3 and 7, so they shift
    // against the byte boundaries.
    for (size_t i = 0; i < hex.size(); ++i) {
        char c = hex[i];
        if (i % 3 == 0 && c >= 'a')
            c = char(c - 'a' + 'A');
        s += c;
        s += cGaps[i % 7];
    }
    // The end marker stops the decoder, so the trailing text is never decoded and the expected
    // result is Data() alone.
    return s + ">zz not hex";
}

std::string Scrambled(const std::string& bytes)
{
    GBuffer out;
    GMemoryOutStream target(out);
    // Produces the bytes the Decrypt case reads back, by writing Data() through the encrypting
    // stream into a memory buffer.
    GEncryptOutStream encrypt(target);
    encrypt.Write(Buf(bytes));
    return Str(out);
}

// Planar data interleaved the way the interleaved stream must: per round one
// block per plane, sample by sample, two-byte samples with their bytes
// exchanged; a round's bytes beyond its shortest plane are dropped.
std::string Interleaved(const std::string& planar, size_t planes, size_t block, size_t sampleSize)
{
    std::string out;
    // A round spans planes times block bytes, and rounds run while their start lies inside the
    // data.
    for (size_t round = 0; round * planes * block < planar.size(); ++round) {
        const size_t start = round * planes * block;
        const size_t lastPlane = start + (planes - 1) * block;
        // Example: with 17 bytes and 3 planes of 4, round 1 starts at 12 and its last plane would
        // start at 20, past the end, so shortest is 0 and the round adds nothing.
        const size_t shortest = lastPlane < planar.size() ? std::min(block, planar.size() - lastPlane) : 0;
        // Goes sample by sample through each plane in turn, only while a whole sample fits in the
        // round's shortest plane.
        for (size_t i = 0; i + sampleSize <= shortest; i += sampleSize)
            for (size_t p = 0; p < planes; ++p) {
                std::string sample = planar.substr(start + p * block + i, sampleSize);
                if (sampleSize == 2)
                    std::swap(sample[0], sample[1]);
                out += sample;
            }
    }
    return out;
}

// Lines of lineLength bytes, each followed by padCount zeros, the last one too.
std::string LinesPadded(const std::string& data, size_t lineLength, size_t padCount)
{
    std::string out;
    // substr clamps at the end, so the last line may be short and is still padded; abcdefg with 3
    // and 1 gives abc, def and g, each followed by one zero.
    for (size_t i = 0; i < data.size(); i += lineLength)
        out += data.substr(i, lineLength) + std::string(padCount, '\0');
    return out;
}

// The data dealt out to sources in turns of the given lengths, so that
// alternating between them gives the data back.
std::vector<std::string> Dealt(const std::string& data, const std::vector<size_t>& turns)
{
    std::vector<std::string> sources(turns.size());
    size_t at = 0;
    // Example: 10 bytes with turns {3, 1} give source 0 bytes 0-2, source 1 byte 3, source 0 bytes
    // 4-6, source 1 byte 7, and source 0 bytes 8-9; the last turn may be short because substr
    // clamps.
    for (size_t i = 0; at < data.size(); i = (i + 1) % turns.size()) {
        sources[i] += data.substr(at, turns[i]);
        at += turns[i];
    }
    return sources;
}

const std::string& Data()
{
    // Built once and shared, so each case's builder and its expected bytes see the same data.
    static const std::string d = RandomBytes(132, 10001);
    return d;
}

StreamCase& Add(std::vector<StreamCase>& cases, std::string name, std::function<void(Built&)> make,
         std::string expected, CloneRule clone = CloneRule::Continues, bool resets = true,
         std::string afterReset = std::string())
{
    StreamCase c;
    c.name = std::move(name);
    c.make = std::move(make);
    c.expected = std::move(expected);
    c.clone = clone;
    c.resets = resets;
    c.afterReset = std::move(afterReset);
    cases.push_back(std::move(c));
    // The reference lets a table entry set roundBytes right after it is added; it is valid only
    // until the next push_back.
    return cases.back();
}

void AddCombinators(std::vector<StreamCase>& c)
{
    const std::string& d = Data();
    Add(c, "ConnectorOwned", [](Built& b) {
        // The builders capture nothing, so each one fetches the shared data again.
        const std::string& d = Data();
        GTable<GInStream*> sources;
        // The empty and one-byte pieces check that the connector passes over an empty source and
        // moves on after a tiny one.
        for (const std::string& piece : {d.substr(0, 3000), std::string(), d.substr(3000, 1), d.substr(3001)})
            sources.Append(new GMemoryInStream(b.Keep(piece)));
        b.stream.reset(new GInStreamConnector(sources, true));
    }, d);
    Add(c, "ConnectorBorrowedEndingEmpty", [](Built& b) {
        const std::string& d = Data();
        GTable<GInStream*> sources;
        for (const std::string& piece : {d.substr(0, 7), d.substr(7), std::string()})
            sources.Append(&b.Borrow(new GMemoryInStream(b.Keep(piece))));
        b.stream.reset(new GInStreamConnector(sources, false));
    }, d);
    Add(c, "ConnectorOfNone", [](Built& b) {
        GTable<GInStream*> none;
        b.stream.reset(new GInStreamConnector(none, true));
    }, "");
    Add(c, "AlternatorThreeSources", [](Built& b) {
        // With turns of 3, 500 and 1, dealing leaves the only short turn where the data runs out,
        // and the case expects the whole data back.
        const std::vector<std::string> dealt = Dealt(Data(), {3, 500, 1});
        GTable<GInStreamAlternator::tInStream> sources;
        sources.Append({new GMemoryInStream(b.Keep(dealt[0])), true, 3});
        // The middle source is borrowed and the others are owned, so both ownership paths of the
        // alternator are run.
        sources.Append({&b.Borrow(new GMemoryInStream(b.Keep(dealt[1]))), false, 500});
        sources.Append({new GMemoryInStream(b.Keep(dealt[2])), true, 1});
        b.stream.reset(new GInStreamAlternator(sources));
    }, d);
    Add(c, "InterleavedThreePlanesOfBytes", [](Built& b) {
        b.stream.reset(new GInterleavedInStream(new GMemoryInStream(b.Keep(Data())), 3, 100, 1));
    }, Interleaved(d, 3, 100, 1), CloneRule::DropsCache).roundBytes = 300;
    Add(c, "InterleavedTwoPlanesOfWords", [](Built& b) {
        b.stream.reset(new GInterleavedInStream(new GMemoryInStream(b.Keep(Data())), 2, 64, 2));
    }, Interleaved(d, 2, 64, 2), CloneRule::DropsCache).roundBytes = 128;
    // With one plane of byte samples, the content is the data unchanged.
    Add(c, "InterleavedOnePlane", [](Built& b) {
        b.stream.reset(new GInterleavedInStream(new GMemoryInStream(b.Keep(Data())), 1, 1000, 1));
    }, d, CloneRule::DropsCache).roundBytes = 1000;
    Add(c, "LinePadderBorrowed", [](Built& b) {
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Data())));
        b.stream.reset(new GLinePadder(src, 10, 3));
    }, LinesPadded(d, 10, 3));
    Add(c, "LinePadderOwnedLongLines", [](Built& b) {
        b.stream.reset(new GLinePadder(new GMemoryInStream(b.Keep(Data())), 4096, 1));
    }, LinesPadded(d, 4096, 1));
}

void AddReadAhead(std::vector<StreamCase>& c)
{
    const std::string& d = Data();
    Add(c, "ReadAheadOwnedSmallRing", [](Built& b) {
        // The cases span many small buffers, two medium ones, one buffer larger than the data, and
        // an empty source.
        b.stream.reset(new GReadAheadStream(new GMemoryInStream(b.Keep(Data())), 100, 3));
    }, d, CloneRule::AtSourcePosition);
    Add(c, "ReadAheadBorrowedTwoBuffers", [](Built& b) {
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Data())));
        b.stream.reset(new GReadAheadStream(src, 250, 2));
    }, d, CloneRule::AtSourcePosition);
    Add(c, "ReadAheadOneLargeBuffer", [](Built& b) {
        b.stream.reset(new GReadAheadStream(new GMemoryInStream(b.Keep(Data())), 1048576, 3));
    }, d, CloneRule::AtSourcePosition);
    Add(c, "ReadAheadEmpty", [](Built& b) {
        b.stream.reset(new GReadAheadStream(new GMemoryInStream(new GBuffer), 64, 4));
    }, "", CloneRule::AtSourcePosition);
    Add(c, "ReadAheadOverLinePadderOverConnector", [](Built& b) {
        const std::string& d = Data();
        GTable<GInStream*> sources;
        sources.Append(new GMemoryInStream(b.Keep(d.substr(0, 5000))));
        sources.Append(new GMemoryInStream(b.Keep(d.substr(5000))));
        // The connector's split at 5000 falls inside a 33-byte line, so the padder must join bytes
        // from both sources under the read-ahead.
        b.stream.reset(new GReadAheadStream(new GLinePadder(new GInStreamConnector(sources, true), 33, 2), 512, 5));
    }, LinesPadded(d, 33, 2), CloneRule::AtSourcePosition);
}

std::vector<StreamCase> Cases()
{
    const std::string& d = Data();
    std::vector<StreamCase> c;
    Add(c, "MemoryBorrowed", [](Built& b) { b.stream.reset(new GMemoryInStream(b.Keep(Data()))); }, d);
    Add(c, "MemoryOwned", [](Built& b) { b.stream.reset(new GMemoryInStream(new GBuffer(Buf(Data())))); }, d);
    // An empty source: every check must also hold for content of length 0.
    Add(c, "MemoryEmpty", [](Built& b) { b.stream.reset(new GMemoryInStream(new GBuffer)); }, "");
    Add(c, "DecoratorBorrowed1024", [](Built& b) {
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Data())));
        b.stream.reset(new GBufferedInStreamDecorator(src, 1024));
    }, d);
    Add(c, "DecoratorOwned5", [](Built& b) {
        b.stream.reset(new GBufferedInStreamDecorator(new GMemoryInStream(b.Keep(Data())), 5));
    }, d);
    Add(c, "PartialWindow", [](Built& b) {
        GMemoryInStream src(b.Keep(Data()));  // cloned: need not outlive the window
        b.stream.reset(new GPartialInStream(src, 100, 5000));
    }, d.substr(100, 5000));
    Add(c, "PartialToEnd", [](Built& b) {
        b.stream.reset(new GPartialInStream(new GMemoryInStream(b.Keep(Data())), 9000, -1));
    }, d.substr(9000));
    Add(c, "PartialBeyondEnd", [](Built& b) {
        // The case expects nothing, because the window starts beyond the data.
        b.stream.reset(new GPartialInStream(new GMemoryInStream(b.Keep(Data())), 20000, 10));
    }, "");
    Add(c, "Padded", [](Built& b) {
        GMemoryInStream src(b.Keep(Data()));
        b.stream.reset(new GPaddedInStream(src, 1000, 0xEE));
    }, d + std::string(999, '\xEE'));
    Add(c, "AddZeroesBorrowed", [](Built& b) {
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Data())));
        b.stream.reset(new GAddZeroes(src, 37, 0));
    }, d + std::string(37, '0'));
    // Thirty zeros are taken as delivered already; the data holds all 37.
    Add(c, "AddZeroesOwnedPartlyAdded", [](Built& b) {
        b.stream.reset(new GAddZeroes(new GMemoryInStream(b.Keep(Data())), 37, 30));
    }, d + std::string(7, '0'), CloneRule::Continues, true, d + std::string(37, '0'));
    Add(c, "HexEncodeWithMarker", [](Built& b) {
        b.stream.reset(new GHexEncode(new GMemoryInStream(b.Keep(Data())), true));
    }, Hex(d) + ">", CloneRule::DropsCarriedDigit);
    Add(c, "HexEncodeBorrowedNoMarker", [](Built& b) {
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Data())));
        b.stream.reset(new GHexEncode(src, false));
    }, Hex(d), CloneRule::DropsCarriedDigit);
    Add(c, "HexDecode", [](Built& b) {
        b.stream.reset(new GHexDecode(new GMemoryInStream(b.Keep(SpacedHex(Data())))));
    }, d);
    Add(c, "HexDecodeOddFinalDigit", [](Built& b) {
        // A lone final digit 7 before the marker decodes as a byte with 7 in its high half, 0x70.
        GInStream& src = b.Borrow(new GMemoryInStream(b.Keep(Hex(Data()) + "7 >")));
        b.stream.reset(new GHexDecode(src));
    }, d + "\x70");
    Add(c, "Decrypt", [](Built& b) {
        b.stream.reset(new GDecryptInStream(new GMemoryInStream(b.Keep(Scrambled(Data())))));
    }, d, CloneRule::Null, false);
    Add(c, "HexDecodeOverHexEncodeOverAddZeroes", [](Built& b) {
        // A round trip: three '0' characters are added, encoded as hex with a marker and decoded
        // back, so the output is the data plus 000.
        b.stream.reset(new GHexDecode(
            new GHexEncode(new GAddZeroes(new GMemoryInStream(b.Keep(Data())), 3, 0), true)));
    }, d + "000");
    Add(c, "DecoratorOverPaddedOverPartial", [](Built& b) {
        GInStream* window = new GPartialInStream(new GMemoryInStream(b.Keep(Data())), 1, 4500);
        b.stream.reset(new GBufferedInStreamDecorator(new GPaddedInStream(window, 64, 0), 1024));
    }, d.substr(1, 4500) + std::string(4544 - 4500, '\0'));
    Add(c, "Bin2TextUTF8", [](Built& b) {
        // The data does not start with a UTF-8 mark: the reader steps back.
        b.stream.reset(new GBin2TextStream(new GMemoryInStream(b.Keep(Data())), GUTF8Encoding::GetInstance()));
    }, d, CloneRule::Null, false);
    Add(c, "Bin2TextOverDecorator", [](Built& b) {
        auto* window = new GBufferedInStreamDecorator(new GMemoryInStream(b.Keep(Data())), 1024);
        b.stream.reset(new GBin2TextStream(window, GWinAnsiEncoding::GetInstance()));
    }, d, CloneRule::Null, false);
    AddCombinators(c);
    AddReadAhead(c);
    return c;
}

class StreamContract : public ::testing::TestWithParam<StreamCase>
{
protected:
    std::unique_ptr<GInStream> Make(Built& b)
    {
        // Runs the case's builder into b and hands the stream out; b must live as long as the
        // stream, so the tests declare it first.
        GetParam().make(b);
        return std::move(b.stream);
    }
    const std::string& Expected() const { return GetParam().expected; }
};

TEST_P(StreamContract, AnyRequestSizeGivesTheWholeContent)
{
    // Sizes of 1, 7 and 4096 cover single bytes, odd-sized reads and large reads, and each size
    // gets a fresh stream.
    for (int32_t request : {1, 7, 4096}) {
        Built b;
        auto s = Make(b);
        EXPECT_TRUE(SameBytes(ReadAll(*s, request), Expected())) << "requests of " << request;
    }
}

TEST_P(StreamContract, ResetReplaysFromTheStart)
{
    Built b;
    auto s = Make(b);
    // Reading 21 bytes first means Reset is taken mid-stream rather than at the start.
    const std::string head = ReadSome(*s, 21);
    s->Reset();
    const std::string all = ReadAll(*s, 4096);
    if (GetParam().resets) {
        EXPECT_TRUE(SameBytes(all, GetParam().AfterReset()));
        s->Reset();
        EXPECT_TRUE(SameBytes(ReadAll(*s, 7), GetParam().AfterReset())) << "a stream at its end resets too";
    } else {
        // A stream whose Reset does nothing carries on from byte 21, so the head and the rest
        // together make the whole content.
        EXPECT_TRUE(SameBytes(head + all, Expected())) << "Reset must leave the position alone";
    }
}

TEST_P(StreamContract, SkipPassesAtMostTheRest)
{
    Built b;
    auto s = Make(b);
    const int64_t size = int64_t(Expected().size());
    EXPECT_EQ(s->Skip(0), 0);
    // Zero and negative counts skip nothing and report 0.
    EXPECT_EQ(s->Skip(-5), 0);
    const std::string head = ReadSome(*s, 7);
    const int64_t skipped = s->Skip(100);
    // With at least 107 bytes, 100 are skipped; for 50 bytes it is 43, and for empty content size
    // - 7 is negative and clamps to 0.
    EXPECT_EQ(skipped, std::min<int64_t>(100, std::max<int64_t>(0, size - 7)));
    // The rest then starts at byte 107, or nothing is left when the content is shorter.
    if (size > 107)
        EXPECT_TRUE(SameBytes(ReadAll(*s, 4096), Expected().substr(107)));
    else
        EXPECT_EQ(ReadAll(*s, 4096), "");

    Built b2;
    auto fresh = Make(b2);
    // Skipping past the end on a fresh stream reports the true size, after which reads give -1 and
    // further skips give 0.
    EXPECT_EQ(fresh->Skip(size + 1000), size);
    GBuffer out;
    EXPECT_EQ(fresh->Read(out, 10), -1);
    EXPECT_EQ(fresh->Skip(5), 0);
}

TEST_P(StreamContract, CloneTakenMidStreamContinuesWhereTheOriginalIs)
{
    const std::string& e = Expected();
    // The clone points are the start, a few bytes in, past one 4096-byte request, near the end and
    // at the end; points beyond short content are dropped.
    std::vector<size_t> points = {0, 7, 4097, e.size() > 3 ? e.size() - 3 : 0, e.size()};
    for (size_t k : points) {
        if (k > e.size())
            continue;
        SCOPED_TRACE("clone after " + std::to_string(k) + " bytes");
        Built b;
        auto s = Make(b);
        ASSERT_TRUE(SameBytes(ReadSome(*s, k), e.substr(0, k)));
        std::unique_ptr<GInStream> clone(s->CreateClone());
        switch (GetParam().clone) {
        case CloneRule::Null:
            EXPECT_EQ(clone, nullptr);
            break;
        case CloneRule::Continues:
            ASSERT_NE(clone, nullptr);
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), e.substr(k)));
            break;
        case CloneRule::DropsCarriedDigit: {
            ASSERT_NE(clone, nullptr);
            // An odd number of digits read leaves the second digit of a byte
            // carried; the clone starts at the next byte.
            const size_t skipped = (k % 2 == 1 && k < e.size()) ? k + 1 : k;
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), e.substr(std::min(skipped, e.size()))));
            break;
        }
        case CloneRule::DropsCache: {
            ASSERT_NE(clone, nullptr);
            // The source has given every round the delivered bytes came from.
            const size_t round = GetParam().roundBytes;
            // Rounds k up to a multiple of the round length: with a round of 300, k = 7 gives 300,
            // while k = 0 and k = 300 stay as they are.
            const size_t next = (k + round - 1) / round * round;
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), e.substr(std::min(next, e.size()))));
            break;
        }
        case CloneRule::AtSourcePosition: {
            ASSERT_NE(clone, nullptr);
            // The reader has read at least what was delivered, perhaps more.
            const std::string rest = ReadAll(*clone, 4096);
            // Only the tail's length is open: it is at most what the original has left, and its
            // bytes must match the same-length end of the content.
            EXPECT_LE(rest.size(), e.size() - k);
            EXPECT_TRUE(SameBytes(rest, e.substr(e.size() - std::min(rest.size(), e.size()))));
            break;
        }
        }
        // The original is not moved by its clone.
        EXPECT_TRUE(SameBytes(ReadAll(*s, 7), e.substr(k)));
        if (clone && GetParam().resets) {
            clone->Reset();
            EXPECT_TRUE(SameBytes(ReadAll(*clone, 4096), GetParam().AfterReset()))
                << "a clone resets to the start of the data";
        }
    }
}

// Each case's name becomes the test name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryInputStream, StreamContract, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace
