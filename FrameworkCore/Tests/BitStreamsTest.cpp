/*
 * Tests the bit helpers, the most-significant-bit-first reader and writer, and a round trip
 * through both. The writer packs groups into bytes, pads with zeros at NextByteBoundary, sends
 * each full 1,024-byte block only once a further byte is needed, and writes the bytes it has begun
 * when destroyed. The reader returns false when a group runs past the data. BitString rebuilds the
 * expected bytes one bit at a time, so a large random run of groups can be checked against the
 * writer's output and then read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "GBitReader.h"
#include "GBitUtils.h"
#include "GBitWriter.h"
#include "GBuffer.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "StreamTestSupport.h"

namespace {

using namespace StreamTest;

TEST(GBitUtils, MaskSetsTheLowBits)
{
    // Counts above 32 give all 32 bits.
    EXPECT_EQ(GBitUtils::Mask(0), 0u);
    EXPECT_EQ(GBitUtils::Mask(1), 1u);
    EXPECT_EQ(GBitUtils::Mask(8), 0xFFu);
    EXPECT_EQ(GBitUtils::Mask(31), 0x7FFFFFFFu);
    EXPECT_EQ(GBitUtils::Mask(32), 0xFFFFFFFFu);
    EXPECT_EQ(GBitUtils::Mask(200), 0xFFFFFFFFu);
}

TEST(GBitUtils, RangeValueTakesTheBitsJustBelowTop)
{
    EXPECT_EQ(GBitUtils::RangeValue(0xB4, 8, 3), 5u);  // 101 10100
    // 0xB4 is 10110100: top 5 with 5 bits is 10100 = 20, and with 2 bits it is 10 = 2.
    EXPECT_EQ(GBitUtils::RangeValue(0xB4, 5, 5), 20u);
    EXPECT_EQ(GBitUtils::RangeValue(0xB4, 5, 2), 2u);
    EXPECT_EQ(GBitUtils::RangeValue(0xDEADBEEF, 32, 32), 0xDEADBEEFu) << "top 32 uses the value unmasked";
    EXPECT_EQ(GBitUtils::RangeValue(0xDEADBEEF, 32, 4), 0xDu);
    EXPECT_EQ(GBitUtils::RangeValue(0xDEADBEEF, 16, 16), 0xBEEFu);
    EXPECT_EQ(GBitUtils::RangeValue(0xDEADBEEF, 32, 0), 0u) << "a shift of 32 gives 0";
    // Only four bits lie below bit 4, so the result is the low nibble of 0xDEADBEEF.
    EXPECT_EQ(GBitUtils::RangeValue(0xDEADBEEF, 4, 9), 0xFu) << "more bits than lie below top";
}

TEST(GBitReader, ReadsGroupsMostSignificantBitFirst)
{
    GBuffer data = Buf("\xB4");
    GMemoryInStream src(data);
    GBitReader r(src);
    // Preset so that a read which stored nothing would show.
    uint32_t v = 99;
    ASSERT_TRUE(r.ReadNBits(3, v));
    EXPECT_EQ(v, 5u);
    ASSERT_TRUE(r.ReadNBits(5, v));
    EXPECT_EQ(v, 20u);
    EXPECT_FALSE(r.ReadNBits(1, v));
    EXPECT_FALSE(r.ReadNBits(1, v)) << "an ended reader stays ended";
}

TEST(GBitReader, NextByteBoundaryDropsTheRestOfTheByte)
{
    GBuffer data = Buf("\xFF\x81");
    GMemoryInStream src(data);
    GBitReader r(src);
    uint32_t v;
    // Two bits of 0xFF are read and NextByteBoundary drops the other six, so the next 8 bits are
    // the whole second byte.
    ASSERT_TRUE(r.ReadNBits(2, v));
    r.NextByteBoundary();
    ASSERT_TRUE(r.ReadNBits(8, v));
    EXPECT_EQ(v, 0x81u);
    r.NextByteBoundary();
    EXPECT_FALSE(r.ReadNBits(1, v));
}

TEST(GBitReader, AGroupAcrossTheEndGivesFalseWithTheBitsThatWereThere)
{
    GBuffer data = Buf("\xA5");
    GMemoryInStream src(data);
    GBitReader r(src);
    uint32_t v;
    // Only 8 of the 12 bits exist; the value still holds them shifted up, 0xA5 << 4 = 0xA50, with
    // zeros for the missing four.
    EXPECT_FALSE(r.ReadNBits(12, v));
    EXPECT_EQ(v, 0xA50u);
    uint64_t w;
    GMemoryInStream again(data);
    GBitReader r2(again);
    // The 64-bit form fails the same way past the end.
    EXPECT_FALSE(r2.ReadNBits(40, w));
}

TEST(GBitReader, A64BitGroupReadsTheHighBitsFirst)
{
    GBuffer data = Buf("\x01\x23\x45\x67\x89\xAB\xCD\xEF\xF0");
    GMemoryInStream src(data);
    GBitReader r(src);
    uint64_t v;
    ASSERT_TRUE(r.ReadNBits(64, v));
    EXPECT_EQ(v, 0x0123456789ABCDEFull);
    // After the full 64 bits, the ninth byte 0xF0 supplies its high nibble.
    ASSERT_TRUE(r.ReadNBits(4, v));
    EXPECT_EQ(v, 0xFull);
}

TEST(GBitWriter, DestructionWritesTheBytesBegun)
{
    GBuffer out;
    {
        GMemoryOutStream target(out);
        GBitWriter w(target);
        // 101 padded to a byte is 0xA0; the single 1 that follows makes 0x80, which only the
        // destructor writes.
        w.WriteNBits(uint32_t(5), 3);
        w.NextByteBoundary();
        w.WriteNBits(uint32_t(1), 1);
    }
    EXPECT_EQ(Str(out), "\xA0\x80");
}

TEST(GBitWriter, IdenticalBitsInGroups)
{
    GBuffer out;
    {
        GMemoryOutStream target(out);
        GBitWriter w(target);
        // Forty ones fill exactly five bytes.
        w.WriteNIdenticalBits(1, 40);
    }
    EXPECT_EQ(Str(out), std::string(5, '\xFF'));

    GBuffer mixed;
    {
        GMemoryOutStream target(mixed);
        GBitWriter w(target);
        w.WriteNIdenticalBits(0, 3);
        w.WriteNIdenticalBits(7, 6);  // any non-zero bit is a 1
        w.WriteNIdenticalBits(0, 33);
        w.WriteNIdenticalBits(1, 2);
    }
    // 000 111111, 33 zeros, 11: 00011111 10000000 0x00 0x00 0x00 00110000
    EXPECT_EQ(Str(mixed), std::string("\x1F\x80\x00\x00\x00\x30", 6));
}

TEST(GBitWriter, OnlyTheLowBitsOfTheValueCount)
{
    GBuffer out;
    {
        GMemoryOutStream target(out);
        GBitWriter w(target);
        // Only the low four bits count: 0x2 and then 0x3 pack into 0x23.
        w.WriteNBits(uint32_t(0xFFFFFFF2), 4);
        w.WriteNBits(uint64_t(0xFFFFFFFFFFFFFFF3ull), 4);
    }
    EXPECT_EQ(Str(out), "\x23");
}

TEST(GBitWriter, NothingWrittenGivesNoWrite)
{
    RecordingOutStream target;
    {
        GBitWriter w(target);
        // An alignment with no bits begun and a zero-width group leave nothing to write.
        w.NextByteBoundary();
        w.WriteNBits(uint32_t(0), 0);
    }
    EXPECT_TRUE(target.writes.empty());
}

TEST(GBitWriter, FullBlocksOf1024BytesGoOutAsTheNextByteIsNeeded)
{
    RecordingOutStream target;
    {
        GBitWriter w(target);
        // 8,192 ones fill one block exactly; the block is held until a further bit needs a byte.
        w.WriteNIdenticalBits(1, 1024 * 8);
        EXPECT_TRUE(target.writes.empty()) << "a full block waits for the byte after it";
        w.WriteNBits(uint32_t(1), 1);
        ASSERT_EQ(target.writes.size(), 1u);
        EXPECT_EQ(target.writes[0], std::string(1024, '\xFF'));
        // After that one bit, 8,199 zeros bring the second block to 1,024 bytes starting with 0x80
        // and fill one more zero byte, which the destructor writes alone.
        w.WriteNIdenticalBits(0, 1024 * 8 + 7);
    }
    ASSERT_EQ(target.writes.size(), 3u);
    EXPECT_EQ(target.writes[1], "\x80" + std::string(1023, '\0'));
    EXPECT_EQ(target.writes[2], std::string(1, '\0'));
}

// A target that refuses every write.
class FailingOutStream : public GOutStream {
public:
    int32_t Write(const GBuffer&) override { throw std::runtime_error("disk full"); }
};

TEST(GBitWriter, ATargetErrorAtDestructionPassesOut)
{
    FailingOutStream target;
    // The destructor's flush throws, and the exception leaves the block.
    EXPECT_THROW(
        {
            GBitWriter w(target);
            w.WriteNBits(uint32_t(1), 1);
        },
        std::runtime_error);
    // While another exception is on its way the writer keeps quiet.
    EXPECT_THROW(
        {
            GBitWriter w(target);
            w.WriteNBits(uint32_t(1), 1);
            throw std::logic_error("first");
        },
        std::logic_error);
}

// The expected bytes of a sequence of groups, built bit by bit.
class BitString {
public:
    // Bits are pushed from bit n-1 down to bit 0; positions at 64 or above push zeros, which also
    // avoids shifting a 64-bit value by 64 or more.
    void Add(uint64_t value, uint32_t n)
    {
        for (uint32_t i = n; i-- > 0;)
            Push(i < 64 && ((value >> i) & 1) != 0);
    }
    void Align()
    {
        // Pads with zeros to the next byte, as the writer's NextByteBoundary does.
        while (mBits % 8 != 0)
            Push(false);
    }
    const std::string& Bytes() const { return mBytes; }

private:
    void Push(bool bit)
    {
        // A new byte starts at each multiple of eight bits, and bit k within it is set from the
        // top as 0x80 >> k.
        if (mBits % 8 == 0)
            mBytes += '\0';
        if (bit)
            mBytes.back() = char(mBytes.back() | (0x80 >> (mBits % 8)));
        ++mBits;
    }
    std::string mBytes;
    size_t mBits = 0;
};

struct Group {
    uint64_t value;
    uint32_t n;
    bool wide;   // the 64-bit form
    bool align;  // NextByteBoundary after it
};

// Groups of every width each form allows, in a random order and count large
// enough to cross the writer's 1,024-byte blocks and the reader's 1 MiB refill.
std::vector<Group> Groups()
{
    // A fixed seed makes every run produce the same groups in the same order.
    std::mt19937_64 gen(1133);
    std::vector<Group> groups;
    // 4,500 rounds of widths 0 to 64 give 292,500 groups and 9,360,000 data bits, which is
    // 1,170,000 bytes before padding and more than the 1,048,576 checked below.
    for (int round = 0; round < 4500; ++round) {
        for (uint32_t n = 0; n <= 64; ++n) {
            // Only the low n bits are written; the test keeps no others.
            const uint64_t value = n == 64 ? gen() : gen() & ((uint64_t(1) << n) - 1);
            // Widths above 32 must use the 64-bit form; narrower ones pick a form at random, and
            // about one group in 97 is followed by an alignment.
            groups.push_back({value, n, n > 32 || (gen() & 1), gen() % 97 == 0});
        }
    }
    std::shuffle(groups.begin(), groups.end(), gen);
    return groups;
}

TEST(BitStreams, EveryWidthRoundTripsThroughWriterAndReader)
{
    const std::vector<Group> groups = Groups();
    BitString expected;
    GBuffer written;
    {
        GMemoryOutStream target(written);
        GBitWriter w(target);
        for (const Group& g : groups) {
            if (g.wide)
                w.WriteNBits(uint64_t(g.value), g.n);
            else
                w.WriteNBits(uint32_t(g.value), g.n);
            expected.Add(g.value, g.n);
            if (g.align) {
                w.NextByteBoundary();
                expected.Align();
            }
        }
    }
    ASSERT_GT(written.GetLength(), 1048576) << "the reader must refill at least once";
    // The writer's bytes are checked against the bit-by-bit model before the reader runs, so a
    // failure can be traced to one side.
    ASSERT_TRUE(SameBytes(Str(written), expected.Bytes()));

    GMemoryInStream src(written);
    GBitReader r(src);
    size_t i = 0;
    for (const Group& g : groups) {
        bool ok;
        uint64_t got;
        // Each group is read in the form it was written, so both ReadNBits overloads are
        // exercised.
        if (g.wide) {
            ok = r.ReadNBits(g.n, got);
        } else {
            uint32_t narrow;
            ok = r.ReadNBits(g.n, narrow);
            got = narrow;
        }
        ASSERT_TRUE(ok) << "group " << i << " of " << g.n << " bits";
        ASSERT_EQ(got, g.value) << "group " << i << " of " << g.n << " bits";
        if (g.align)
            r.NextByteBoundary();
        ++i;
    }
    // After the last group and its padding, no bit remains.
    r.NextByteBoundary();
    uint32_t v;
    EXPECT_FALSE(r.ReadNBits(1, v));
}

TEST(BitStreams, GroupsWiderThanTheValueStartWithZeros)
{
    GBuffer written;
    {
        GMemoryOutStream target(written);
        GBitWriter w(target);
        // 36 bits of a 32-bit value and 68 bits of a 64-bit value: the extra high bits are written
        // as zeros, as the model below shows.
        w.WriteNBits(uint32_t(0xFFFFFFFF), 36);
        w.WriteNBits(uint64_t(1), 68);
    }
    BitString expected;
    expected.Add(0, 4);
    expected.Add(0xFFFFFFFF, 32);
    expected.Add(0, 4);
    expected.Add(1, 64);
    ASSERT_TRUE(SameBytes(Str(written), expected.Bytes()));

    GMemoryInStream src(written);
    GBitReader r(src);
    uint32_t narrow;
    // Reading back drops those leading zeros, so each value fits its type again.
    ASSERT_TRUE(r.ReadNBits(36, narrow));
    EXPECT_EQ(narrow, 0xFFFFFFFFu);
    uint64_t wide;
    ASSERT_TRUE(r.ReadNBits(68, wide));
    EXPECT_EQ(wide, 1u);
}

}  // namespace
