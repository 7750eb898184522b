/*
 * Tests GCharCode, a character code kept as up to 255 bytes read high byte first, and
 * GCharCodeRange, a pair of codes of one length. The tests fix how a code is built from a 16-bit
 * unit, UTF-16 text, a number or raw bytes. They check that arithmetic and numeric conversion work
 * only up to four bytes, how codes are ordered, and that longer codes and ranges copy their own
 * storage.
 */
#include <gtest/gtest.h>

#include "GBuffer.h"
#include "GCharCode.h"
#include "GCharCodeRange.h"

#include <vector>

namespace {

// Copies the code's bytes so that tests can compare them as a whole.
std::vector<unsigned char> BytesOf(const GCharCode& code)
{
    return std::vector<unsigned char>(code.Get(), code.Get() + code.GetLength());
}

TEST(CharCodeTest, UnitIsTwoBytesHighFirstAndReadsBackAsText)
{
    // A 16-bit unit takes two bytes, so 'A' is 00 41 and its value is 65.
    const GCharCode code(char16_t(0x0041));
    EXPECT_EQ(code.GetLength(), 2);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x00, 0x41}));
    EXPECT_EQ(uint32_t(code), 65u);
    GBuffer utf16;
    code.GetUnicode(utf16);
    ASSERT_EQ(utf16.GetLength(), 2);
    EXPECT_EQ(utf16.GetWordAt(0), u'A');
}

TEST(CharCodeTest, SetUnicodeIsTheInverseOfGetUnicode)
{
    GBuffer text;
    text += char16_t(0x00E9);
    // A surrogate pair stays two units, and each unit becomes its own two bytes.
    text += char16_t(0xD83D);
    text += char16_t(0xDE00);
    GCharCode code;
    code.SetUnicode(text);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00}));
    GBuffer back;
    code.GetUnicode(back);
    EXPECT_TRUE(back == text);
}

TEST(CharCodeTest, SetWithMinLengthTakesTheFewestBytes)
{
    GCharCode code;
    // Zero still takes one byte; 0x10000 needs three bytes, and 16777216, which is 0x1000000,
    // needs four.
    code.SetWithMinLength(0);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x00}));
    code.SetWithMinLength(0x1234);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x12, 0x34}));
    code.SetWithMinLength(0x10000);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x01, 0x00, 0x00}));
    code.SetWithMinLength(16777216);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x01, 0x00, 0x00, 0x00}));
}

TEST(CharCodeTest, AdditionWrapsWithinTheLengthAndBadLengthsChangeNothing)
{
    GCharCode code(static_cast<unsigned char>(0xFF));
    // 0xFF + 1 carries out of the single byte and wraps to 0x00 while keeping the length.
    code += 1;
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x00}));

    GCharCode two(char16_t(0x81FF));
    // Carries cross bytes within the length: 0x81FF + 2 = 0x8201, and 0x8201 - 0x8140 = 0xC1.
    two += 2;
    EXPECT_EQ(uint32_t(two), 0x8201u);
    EXPECT_EQ(two - GCharCode(char16_t(0x8140)), 0xC1);

    // Lengths above four or below zero leave the code as it was, while a length of zero empties
    // it.
    code.Set(5u, 6);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x00}));
    code.Set(5u, -1);
    EXPECT_EQ(code.GetLength(), 1);
    code.Set(0x12345678u, 4);
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78}));
    code.Set(0x12345678u, 0);
    EXPECT_EQ(code.GetLength(), 0);
}

TEST(CharCodeTest, OrderPutsEmptyThenShorterThenByValue)
{
    // Empty sorts first, then shorter codes, then codes of one length by value.
    const GCharCode empty;
    const GCharCode oneByte(static_cast<unsigned char>(0x7F));
    const GCharCode zero(char16_t(0x0000));
    const GCharCode one(char16_t(0x0001));
    EXPECT_TRUE(empty < oneByte);
    EXPECT_TRUE(oneByte < zero);
    EXPECT_TRUE(zero < one);
    EXPECT_TRUE(empty == GCharCode());
    EXPECT_FALSE(empty < GCharCode());
    EXPECT_TRUE(empty <= GCharCode());
    EXPECT_TRUE(empty >= GCharCode());
    EXPECT_FALSE(empty > GCharCode());
    EXPECT_TRUE(one > zero);
    EXPECT_TRUE(one >= zero);
    EXPECT_FALSE(zero >= one);
    EXPECT_TRUE(zero != one);
    // Equal values of different lengths are different codes.
    EXPECT_TRUE(GCharCode(static_cast<unsigned char>(0x41)) != GCharCode(char16_t(0x41)));
}

TEST(CharCodeTest, LongCodesLiveInTheirOwnBlockAndCopyIt)
{
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The code copies the eight bytes instead of pointing at the array, and a code longer than
    // four bytes converts to 0.
    GCharCode code(bytes, 8);
    EXPECT_EQ(code.GetLength(), 8);
    EXPECT_NE(code.Get(), bytes);
    EXPECT_EQ(uint32_t(code), 0u);  // no value beyond four bytes

    // Copies and assignments get their own block, so later changes to the original leave them as
    // they were.
    GCharCode copy(code);
    EXPECT_NE(copy.Get(), code.Get());
    EXPECT_TRUE(copy == code);

    GCharCode assigned;
    assigned = code;
    EXPECT_NE(assigned.Get(), code.Get());
    EXPECT_EQ(BytesOf(assigned), BytesOf(code));

    assigned += 1;  // longer than four bytes: unchanged
    EXPECT_TRUE(assigned == code);

    code.Set(static_cast<unsigned char>(9));
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{9}));
    EXPECT_EQ(BytesOf(copy), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));

    code = code;  // self-assignment keeps the code
    EXPECT_EQ(BytesOf(code), (std::vector<unsigned char>{9}));
}

TEST(CharCodeTest, ByteCountsOutsideTheLengthByteGiveTheEmptyCode)
{
    std::vector<unsigned char> bytes(300, 0x41);
    // The length fits in one byte: 255 is the longest code, while 256, a zero count or a null
    // pointer each give the empty code.
    GCharCode code(bytes.data(), 255);
    EXPECT_EQ(code.GetLength(), 255);
    code.Set(bytes.data(), 256);
    EXPECT_EQ(code.GetLength(), 0);
    code.Set(bytes.data(), 0);
    EXPECT_EQ(code.GetLength(), 0);
    code.Set(nullptr, 3);
    EXPECT_EQ(code.GetLength(), 0);
}

TEST(CharCodeTest, BufferAppendsTheCodeBytes)
{
    GBuffer buffer("x");
    // Appending writes the code's two bytes after 'x', and a code built from a buffer takes all
    // three bytes.
    buffer += GCharCode(char16_t(0x8140));
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_EQ(buffer[1], 0x81);
    EXPECT_EQ(buffer[2], 0x40);
    GCharCode fromBuffer(buffer);
    EXPECT_EQ(BytesOf(fromBuffer), (std::vector<unsigned char>{'x', 0x81, 0x40}));
}

TEST(CharCodeRangeTest, CountsCodesFromLowToHigh)
{
    // The count is high minus low plus one: 0x7E - 0x20 + 1 = 95 and 0x817E - 0x8140 + 1 = 63; a
    // default range and a five-byte range both count 0.
    EXPECT_EQ(GCharCodeRange(0x20u, 0x7Eu, 1).GetCount(), 95);
    EXPECT_EQ(GCharCodeRange(0x8140u, 0x817Eu, 2).GetCount(), 63);
    EXPECT_EQ(GCharCodeRange().GetCount(), 0);
    const unsigned char low[5] = {0, 0, 0, 0, 1};
    const unsigned char high[5] = {0, 0, 0, 0, 9};
    EXPECT_EQ(GCharCodeRange(low, high, 5).GetCount(), 0);
}

TEST(CharCodeRangeTest, LengthIsPerCodeAndStorageFollowsIt)
{
    // The length comes from the codes, and GetLow and GetHigh give their bytes high first.
    const GCharCodeRange range(GCharCode(char16_t(0x8140)), GCharCode(char16_t(0x817E)));
    EXPECT_EQ(range.GetLength(), 2);
    EXPECT_EQ(range.GetLow()[0], 0x81);
    EXPECT_EQ(range.GetLow()[1], 0x40);
    EXPECT_EQ(range.GetHigh()[1], 0x7E);

    const unsigned char low[4] = {1, 2, 3, 4};
    const unsigned char high[4] = {1, 2, 3, 9};
    GCharCodeRange wide(low, high, 4);
    // The copy gets separate storage yet compares equal; its count is 0x01020309 - 0x01020304 + 1
    // = 6.
    GCharCodeRange copy(wide);
    EXPECT_NE(copy.GetLow(), wide.GetLow());
    EXPECT_TRUE(copy == wide);
    EXPECT_EQ(copy.GetCount(), 6);
    GCharCode code;
    copy.GetHigh(code);
    EXPECT_EQ(uint32_t(code), 0x01020309u);

    // Assigning a range of another length replaces both its length and its bytes.
    copy = range;
    EXPECT_TRUE(copy == range);
    EXPECT_TRUE(copy != wide);
}

TEST(CharCodeRangeTest, SetLowAndHighOnAnEmptyRangeFixTheLength)
{
    GCharCodeRange range;
    // The first SetLow on an empty range fixes its length at two bytes.
    range.SetLow(GCharCode(char16_t(0x8140)));
    EXPECT_EQ(range.GetLength(), 2);
    range.SetHigh(GCharCode(char16_t(0x9FFC)));
    EXPECT_EQ(range.GetCount(), 0x9FFC - 0x8140 + 1);
    // A code of another length does not belong to the range.
    range.SetHigh(GCharCode(static_cast<unsigned char>(0x20)));
    EXPECT_EQ(range.GetCount(), 0x9FFC - 0x8140 + 1);

    // Buffers supply the codes' bytes directly: "AB" to "AZ" counts 'Z' - 'B' + 1 = 25.
    GBuffer lowBytes("AB"), highBytes("AZ");
    const GCharCodeRange fromBuffers(lowBytes, highBytes);
    EXPECT_EQ(fromBuffers.GetCount(), 25);
}

}  // namespace
