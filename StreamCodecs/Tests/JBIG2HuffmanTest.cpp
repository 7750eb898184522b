// Huffman coding: the bit reader, the standard tables, prefix codes from
// lengths, and code table segments.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "JBIG2CodeTable.h"
#include "JBIG2HuffTable.h"
#include "JBIG2Limits.h"
#include "JBIG2Stream.h"
#include "JBIG2StringInput.h"
#include "JBIG2TestEncoder.h"

using namespace JBIG2TestEncoder;

namespace {

// Bits as '0'/'1' characters, packed most significant first, the last byte
// padded with 0 bits.
class Bits {
public:
    Bits& Add(const std::string& bits)
    {
        mBits += bits;
        return *this;
    }
    Bits& Add(uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            mBits += char('0' + ((value >> i) & 1));
        return *this;
    }
    // Pads to a byte, as a reset of the reader would skip.
    Bits& Align()
    {
        while (mBits.size() % 8)
            mBits += '0';
        return *this;
    }
    std::string Bytes() const
    {
        std::string out((mBits.size() + 7) / 8, '\0');
        for (size_t i = 0; i < mBits.size(); ++i)
            if (mBits[i] == '1')
                out[i / 8] = char(out[i / 8] | (0x80 >> (i % 8)));
        return out;
    }

private:
    std::string mBits;
};

// A bit reader over bytes, kept alive with its input.
using BitSource = StartedOn<JBIG2HuffReader>;

// --- The bit reader ------------------------------------------------------

TEST(JBIG2Huffman, BitReaderReadsAcrossBytesMostSignificantFirst)
{
    BitSource s(std::string("\xA5\x0F\x12\x34\x56\x78\x9A", 7));
    uint32_t v;
    ASSERT_TRUE(s.decoder.ReadBits(3, v));
    EXPECT_EQ(v, 5u);  // 101
    ASSERT_TRUE(s.decoder.ReadBits(0, v));
    EXPECT_EQ(v, 0u);
    ASSERT_TRUE(s.decoder.ReadBits(9, v));
    EXPECT_EQ(v, 0x50u);  // 0 0101 0000
    ASSERT_TRUE(s.decoder.ReadBit(v));
    EXPECT_EQ(v, 1u);
    ASSERT_TRUE(s.decoder.ReadBits(32, v));
    EXPECT_EQ(v, 0xE2468ACFu);  // 111 then 0x12345678 less its last 3 bits
    // Reset drops the rest of the byte: the next read starts at 0x9A.
    s.decoder.Reset();
    ASSERT_TRUE(s.decoder.ReadBits(8, v));
    EXPECT_EQ(v, 0x9Au);
    EXPECT_FALSE(s.decoder.RanOut());
    EXPECT_FALSE(s.decoder.ReadBit(v));
    EXPECT_TRUE(s.decoder.RanOut());
}

TEST(JBIG2Huffman, BitReaderTakesNoByteBeforeItNeedsOne)
{
    BitSource s(std::string("\xFF\x01", 2));
    uint32_t v;
    ASSERT_TRUE(s.decoder.ReadBits(8, v));
    // The byte after the one read is still the segment reader's.
    EXPECT_EQ(s.segment.ReadByte(), 1);
    BitSource t(std::string("\x80\x02", 2));
    ASSERT_TRUE(t.decoder.ReadBit(v));
    t.decoder.Reset();
    EXPECT_EQ(t.segment.ReadByte(), 2);
    // Reading 32 bits from 2 bytes fails.
    BitSource u(std::string("\x80\x02", 2));
    EXPECT_FALSE(u.decoder.ReadBits(32, v));
}

// --- Standard tables -----------------------------------------------------

// A line as T.88 Annex B prints it: the prefix code, the range length
// (or the kind), the range's low end (the high end for lower ranges).
struct Line {
    const char* prefix;
    int rangeLength;  // -2 OOB, -3 lower range, 32 upper range
    int32_t low;
};

struct StandardTable {
    int number;
    std::vector<Line> lines;
};

const int OOB = -2;
const int LOW = -3;

// Typed from the encoding column of T.88 Annex B.
const std::vector<StandardTable> cStandard = {
    {1, {{"0", 4, 0}, {"10", 8, 16}, {"110", 16, 272}, {"111", 32, 65808}}},
    {2, {{"0", 0, 0}, {"10", 0, 1}, {"110", 0, 2}, {"1110", 3, 3}, {"11110", 6, 11}, {"111110", 32, 75},
         {"111111", OOB, 0}}},
    {3, {{"11111110", 8, -256}, {"0", 0, 0}, {"10", 0, 1}, {"110", 0, 2}, {"1110", 3, 3}, {"11110", 6, 11},
         {"11111111", LOW, -257}, {"1111110", 32, 75}, {"111110", OOB, 0}}},
    {4, {{"0", 0, 1}, {"10", 0, 2}, {"110", 0, 3}, {"1110", 3, 4}, {"11110", 6, 12}, {"11111", 32, 76}}},
    {5, {{"1111110", 8, -255}, {"0", 0, 1}, {"10", 0, 2}, {"110", 0, 3}, {"1110", 3, 4}, {"11110", 6, 12},
         {"1111111", LOW, -256}, {"111110", 32, 76}}},
    {6, {{"11100", 10, -2048}, {"1000", 9, -1024}, {"1001", 8, -512}, {"1010", 7, -256}, {"11101", 6, -128},
         {"11110", 5, -64}, {"1011", 5, -32}, {"00", 7, 0}, {"010", 7, 128}, {"011", 8, 256}, {"1100", 9, 512},
         {"1101", 10, 1024}, {"111110", LOW, -2049}, {"111111", 32, 2048}}},
    {7, {{"1000", 9, -1024}, {"000", 8, -512}, {"1001", 7, -256}, {"11010", 6, -128}, {"11011", 5, -64},
         {"1010", 5, -32}, {"1011", 5, 0}, {"11100", 5, 32}, {"11101", 6, 64}, {"1100", 7, 128}, {"001", 8, 256},
         {"010", 9, 512}, {"011", 10, 1024}, {"11110", LOW, -1025}, {"11111", 32, 2048}}},
    {8, {{"11111100", 3, -15}, {"111111100", 1, -7}, {"11111101", 1, -5}, {"111111101", 0, -3},
         {"1111100", 0, -2}, {"1010", 0, -1}, {"00", 1, 0}, {"11010", 0, 2}, {"111010", 0, 3}, {"100", 4, 4},
         {"111011", 1, 20}, {"1011", 4, 22}, {"1100", 5, 38}, {"11011", 6, 70}, {"11100", 7, 134},
         {"111100", 7, 262}, {"1111101", 8, 390}, {"111101", 10, 646}, {"111111110", LOW, -16},
         {"111111111", 32, 1670}, {"01", OOB, 0}}},
    {9, {{"11111100", 4, -31}, {"111111100", 2, -15}, {"11111101", 2, -11}, {"111111101", 1, -7},
         {"1111100", 1, -5}, {"1010", 1, -3}, {"010", 1, -1}, {"011", 1, 1}, {"11010", 1, 3}, {"111010", 1, 5},
         {"100", 5, 7}, {"111011", 2, 39}, {"1011", 5, 43}, {"1100", 6, 75}, {"11011", 7, 139},
         {"11100", 8, 267}, {"111100", 8, 523}, {"1111101", 9, 779}, {"111101", 11, 1291},
         {"111111110", LOW, -32}, {"111111111", 32, 3339}, {"00", OOB, 0}}},
    {10, {{"1111010", 4, -21}, {"11111100", 0, -5}, {"1111011", 0, -4}, {"11000", 0, -3}, {"00", 2, -2},
          {"11001", 0, 2}, {"110110", 0, 3}, {"1111100", 0, 4}, {"11111101", 0, 5}, {"01", 6, 6},
          {"11010", 5, 70}, {"110111", 5, 102}, {"111000", 6, 134}, {"111001", 7, 198}, {"111010", 8, 326},
          {"111011", 9, 582}, {"111100", 10, 1094}, {"1111101", 11, 2118}, {"11111110", LOW, -22},
          {"11111111", 32, 4166}, {"10", OOB, 0}}},
    {11, {{"0", 0, 1}, {"10", 1, 2}, {"1100", 0, 4}, {"1101", 1, 5}, {"11100", 1, 7}, {"11101", 2, 9},
          {"111100", 2, 13}, {"1111010", 2, 17}, {"1111011", 3, 21}, {"1111100", 4, 29}, {"1111101", 5, 45},
          {"1111110", 6, 77}, {"1111111", 32, 141}}},
    {12, {{"0", 0, 1}, {"10", 0, 2}, {"110", 1, 3}, {"11100", 0, 5}, {"11101", 1, 6}, {"111100", 1, 8},
          {"1111010", 0, 10}, {"1111011", 1, 11}, {"1111100", 2, 13}, {"1111101", 3, 17}, {"1111110", 4, 25},
          {"11111110", 5, 41}, {"11111111", 32, 73}}},
    {13, {{"0", 0, 1}, {"100", 0, 2}, {"1100", 0, 3}, {"11100", 0, 4}, {"1101", 1, 5}, {"101", 3, 7},
          {"111010", 1, 15}, {"111011", 2, 17}, {"111100", 3, 21}, {"111101", 4, 29}, {"111110", 5, 45},
          {"1111110", 6, 77}, {"1111111", 32, 141}}},
    {14, {{"100", 0, -2}, {"101", 0, -1}, {"0", 0, 0}, {"110", 0, 1}, {"111", 0, 2}}},
    {15, {{"1111100", 4, -24}, {"111100", 2, -8}, {"11100", 1, -4}, {"1100", 0, -2}, {"100", 0, -1}, {"0", 0, 0},
          {"101", 0, 1}, {"1101", 0, 2}, {"11101", 1, 3}, {"111101", 2, 5}, {"1111101", 4, 9},
          {"1111110", LOW, -25}, {"1111111", 32, 25}}},
};

struct Expected {
    bool ok;
    int32_t value;
};

// Codes hitting each line at both ends of its range (and past 32 bits for
// the open ranges), with the values they must decode to.
void AddLineCodes(const Line& line, Bits& bits, std::vector<Expected>& expected)
{
    if (line.rangeLength == OOB) {
        bits.Add(line.prefix);
        expected.push_back({false, 0});
    } else if (line.rangeLength == LOW) {
        for (uint32_t offset : {0u, 1u, 1000000u}) {
            bits.Add(line.prefix).Add(offset, 32);
            expected.push_back({true, int32_t(int64_t(line.low) - offset)});
        }
        // Below the lowest 32-bit value.
        bits.Add(line.prefix).Add(0xFFFFFFFFu, 32);
        expected.push_back({false, 0});
    } else {
        const uint64_t top = line.rangeLength == 32 ? uint64_t(INT32_MAX - line.low) : (uint64_t(1) << line.rangeLength) - 1;
        for (uint64_t offset : {uint64_t(0), top / 2, top}) {
            bits.Add(line.prefix).Add(offset, line.rangeLength);
            expected.push_back({true, int32_t(line.low + int64_t(offset))});
        }
        if (line.rangeLength == 32) {
            // Past the highest 32-bit value.
            bits.Add(line.prefix).Add(top + 1, 32);
            expected.push_back({false, 0});
        }
    }
}

class JBIG2StandardTable : public testing::TestWithParam<StandardTable> {};

TEST_P(JBIG2StandardTable, DecodesEveryLineAtBothEnds)
{
    const StandardTable& t = GetParam();
    Bits bits;
    std::vector<Expected> expected;
    for (const Line& line : t.lines)
        AddLineCodes(line, bits, expected);
    BitSource s(bits.Bytes());
    const JBIG2HuffTable& table = JBIG2HuffTable::GetStandard(t.number);
    for (size_t i = 0; i < expected.size(); ++i) {
        int32_t value = 12345;
        const bool ok = table.Decode(s.decoder, value);
        ASSERT_EQ(ok, expected[i].ok) << "code " << i;
        if (ok) {
            EXPECT_EQ(value, expected[i].value) << "code " << i;
        }
    }
    // Nothing left but padding.
    EXPECT_LT(s.decoder.GetBitsLeft(), 8);
    EXPECT_EQ(s.segment.ReadByte(), -1);
}

TEST_P(JBIG2StandardTable, HasOneEntryPerLineAndNoOther)
{
    const StandardTable& t = GetParam();
    const auto& entries = JBIG2HuffTable::GetStandard(t.number).GetEntries();
    ASSERT_EQ(entries.size(), t.lines.size() + 1);
    EXPECT_EQ(entries.back().rangeLength, JBIG2HuffTable::cEndOfTable);
    // Every prefix is a line's; no prefix starts another (a complete,
    // prefix-free code: the lengths fill the code space exactly).
    double space = 0;
    for (const Line& line : t.lines)
        space += 1.0 / double(uint64_t(1) << std::string(line.prefix).size());
    EXPECT_DOUBLE_EQ(space, 1.0);
}

std::string TableName(const testing::TestParamInfo<StandardTable>& info)
{
    return "B" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(AnnexB, JBIG2StandardTable, testing::ValuesIn(cStandard), TableName);

TEST(JBIG2Huffman, OutOfRangeStandardTableNumbersGiveAnEmptyTable)
{
    BitSource s(std::string("\x00\x00", 2));
    int32_t v;
    for (int n : {0, 16, -1}) {
        EXPECT_EQ(JBIG2HuffTable::GetStandard(n).GetEntries().size(), 1u);
        EXPECT_FALSE(JBIG2HuffTable::GetStandard(n).Decode(s.decoder, v));
    }
}

// --- Prefix codes from lengths -------------------------------------------

std::vector<JBIG2HuffEntry> Lengths(const std::vector<std::pair<int32_t, uint32_t>>& lines)
{
    std::vector<JBIG2HuffEntry> out;
    for (const auto& l : lines)
        out.push_back({l.first, l.second, 0, 0});
    return out;
}

std::vector<std::string> Codes(const JBIG2HuffTable& table)
{
    std::vector<std::string> out;
    for (const JBIG2HuffEntry& e : table.GetEntries()) {
        if (e.rangeLength == JBIG2HuffTable::cEndOfTable)
            break;
        std::string code;
        for (int i = int(e.prefixLength) - 1; i >= 0; --i)
            code += char('0' + ((e.code >> i) & 1));
        out.push_back(std::to_string(e.value) + ":" + code);
    }
    return out;
}

TEST(JBIG2Huffman, PrefixCodesFromLengths)
{
    struct Case {
        std::vector<std::pair<int32_t, uint32_t>> lines;
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        // Sorted by length, stably; length 0 dropped.
        {{{0, 3}, {1, 0}, {2, 1}, {3, 3}, {4, 2}}, {"2:0", "4:10", "0:110", "3:111"}},
        {{{7, 2}, {8, 2}, {9, 2}, {10, 2}}, {"7:00", "8:01", "9:10", "10:11"}},
        // Growth by more than one bit at a time.
        {{{1, 1}, {2, 4}, {3, 4}, {4, 7}}, {"1:0", "2:1000", "3:1001", "4:1010000"}},
        {{{42, 1}}, {"42:0"}},
        {{{1, 0}, {2, 0}}, {}},
    };
    for (const Case& c : cases) {
        const JBIG2HuffTable table = JBIG2HuffTable::FromLengths(Lengths(c.lines));
        EXPECT_EQ(Codes(table), c.codes);
        EXPECT_EQ(table.GetEntries().back().rangeLength, JBIG2HuffTable::cEndOfTable);
    }
}

TEST(JBIG2Huffman, BuiltTablesDecodeTheirCodes)
{
    const JBIG2HuffTable table = JBIG2HuffTable::FromLengths(Lengths({{1, 1}, {2, 4}, {3, 4}, {4, 7}, {5, 0}}));
    Bits bits;
    bits.Add("1010000").Add("0").Add("1001").Add("1000").Add("1011");
    BitSource s(bits.Bytes());
    int32_t v = 0;
    for (int32_t expected : {4, 1, 3, 2}) {
        ASSERT_TRUE(table.Decode(s.decoder, v));
        EXPECT_EQ(v, expected);
    }
    // 1011 and what follows match nothing: the decode fails.
    EXPECT_FALSE(table.Decode(s.decoder, v));
    // A table without codes fails at once.
    BitSource t(std::string("\x00", 1));
    EXPECT_FALSE(JBIG2HuffTable::FromLengths(Lengths({{1, 0}})).Decode(t.decoder, v));
    EXPECT_FALSE(JBIG2HuffTable().Decode(t.decoder, v));
}

TEST(JBIG2Huffman, LengthsThatOverflowTheirCodesLeaveEntriesThatNeverMatch)
{
    // Three codes of length 1: the third would be 2, which has no 1-bit
    // form; 2-bit codes after it start at 110.
    const JBIG2HuffTable table = JBIG2HuffTable::FromLengths(Lengths({{10, 1}, {11, 1}, {12, 1}, {13, 2}}));
    const auto& e = table.GetEntries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[2].code, 2u);
    EXPECT_EQ(e[3].code, 6u);
    BitSource s(Bits().Add("0").Add("1").Add("11").Bytes());
    int32_t v = 0;
    ASSERT_TRUE(table.Decode(s.decoder, v));
    EXPECT_EQ(v, 10);
    ASSERT_TRUE(table.Decode(s.decoder, v));
    EXPECT_EQ(v, 11);
    // "11" is 11 again, never 13.
    ASSERT_TRUE(table.Decode(s.decoder, v));
    EXPECT_EQ(v, 11);
    // Lengths of 32 are the longest kept; longer ones are dropped.
    const JBIG2HuffTable longest = JBIG2HuffTable::FromLengths(Lengths({{1, 32}, {2, 33}, {3, 1}}));
    EXPECT_EQ(Codes(longest), (std::vector<std::string>{"3:0", "1:10000000000000000000000000000000"}));
    BitSource t(Bits().Add("1").Add(0, 31).Add("0").Bytes());
    ASSERT_TRUE(longest.Decode(t.decoder, v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(longest.Decode(t.decoder, v));
    EXPECT_EQ(v, 3);
}

TEST(JBIG2Huffman, DecodeFailsAtTheEndOfInput)
{
    const JBIG2HuffTable& b1 = JBIG2HuffTable::GetStandard(1);
    int32_t v = 7;
    // The prefix 110 of the 16-bit range, then only 5 more bits.
    BitSource s(Bits().Add("110").Add(3, 5).Bytes());
    EXPECT_FALSE(b1.Decode(s.decoder, v));
    EXPECT_TRUE(s.decoder.RanOut());
    EXPECT_EQ(v, 7);
    BitSource empty("");
    EXPECT_FALSE(b1.Decode(empty.decoder, v));
}

// --- Code table segments ------------------------------------------------

// A code table segment's data: flags, lowest and highest, then the lines'
// prefix and range lengths and the three closing prefix lengths as bits.
std::string CodeTableData(bool oob, int prefixBits, int rangeBits, int32_t lowest, int32_t highest,
                          const std::vector<std::pair<uint32_t, uint32_t>>& lines, uint32_t lower, uint32_t upper,
                          uint32_t oobLength)
{
    std::string data(1, char((oob ? 1 : 0) | ((prefixBits - 1) << 1) | ((rangeBits - 1) << 4)));
    data += U32(uint32_t(lowest)) + U32(uint32_t(highest));
    Bits bits;
    for (const auto& l : lines)
        bits.Add(l.first, prefixBits).Add(l.second, rangeBits);
    bits.Add(lower, prefixBits).Add(upper, prefixBits);
    if (oob)
        bits.Add(oobLength, prefixBits);
    return data + bits.Align().Bytes();
}

// Decodes the segments and gives the code table of that number, or null.
struct Decoded {
    std::unique_ptr<JBIG2Stream> stream;
    const JBIG2HuffTable* table = nullptr;
};

Decoded DecodeTable(const std::string& data, uint32_t number, const std::string& globals = std::string())
{
    Decoded d;
    d.stream = std::make_unique<JBIG2Stream>(new StringInput(data), globals.empty() ? nullptr : new StringInput(globals));
    d.stream->DecodePage();
    const JBIG2Segment* s = d.stream->FindSegment(number);
    if (s && s->GetType() == 3)
        d.table = &static_cast<const JBIG2CodeTable*>(s)->GetTable();
    return d;
}

struct Entry {
    int32_t value;
    uint32_t prefixLength;
    int32_t rangeLength;
    uint64_t code;
};

void ExpectEntries(const JBIG2HuffTable& table, const std::vector<Entry>& expected)
{
    const auto& e = table.GetEntries();
    ASSERT_EQ(e.size(), expected.size());
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].value, expected[i].value) << i;
        EXPECT_EQ(e[i].prefixLength, expected[i].prefixLength) << i;
        EXPECT_EQ(e[i].rangeLength, expected[i].rangeLength) << i;
        EXPECT_EQ(e[i].code, expected[i].code) << i;
    }
}

const int32_t cLower = JBIG2HuffTable::cLowerRange;
const int32_t cOOBKind = JBIG2HuffTable::cOOB;
const int32_t cEnd = JBIG2HuffTable::cEndOfTable;

TEST(JBIG2CodeTableSegment, OOBWithOneLineOfRangeFour)
{
    // Lowest 0, highest 10, one line of range length 4; prefix lengths 1
    // for the line, 2 lower, 3 upper, 3 OOB.
    const std::string data =
        Segment(3, 53, {}, CodeTableData(true, 3, 3, 0, 10, {{1, 4}}, 2, 3, 3)) + Segment(4, 48, {}, PageInformation(8, 2, 0));
    Decoded d = DecodeTable(data, 3);
    ASSERT_NE(d.table, nullptr);
    ExpectEntries(*d.table,
                  {{0, 1, 4, 0b0}, {-1, 2, cLower, 0b10}, {10, 3, 32, 0b110}, {0, 3, cOOBKind, 0b111}, {0, 0, cEnd, 0}});
    // The page after it was read.
    ASSERT_NE(d.stream->GetPageBitmap(), nullptr);
    EXPECT_EQ(d.stream->GetPageBitmap()->GetWidth(), 8);

    BitSource s(Bits().Add("0").Add(9, 4).Add("10").Add(5, 32).Add("110").Add(7, 32).Add("111").Bytes());
    int32_t v;
    ASSERT_TRUE(d.table->Decode(s.decoder, v));
    EXPECT_EQ(v, 9);
    ASSERT_TRUE(d.table->Decode(s.decoder, v));
    EXPECT_EQ(v, -6);
    ASSERT_TRUE(d.table->Decode(s.decoder, v));
    EXPECT_EQ(v, 17);
    EXPECT_FALSE(d.table->Decode(s.decoder, v));
}

TEST(JBIG2CodeTableSegment, LinesRunUpToTheHighestValue)
{
    // Range lengths 1, 0, 2 from -3: lines at -3, -1, 0, then 4 reaches
    // the highest value 4; no OOB. Lengths 2, 3, 3, 0 (lower unused), 1.
    const std::string data = Segment(7, 53, {}, CodeTableData(false, 2, 2, -3, 4, {{2, 1}, {3, 0}, {3, 2}}, 0, 1, 0));
    Decoded d = DecodeTable(data, 7);
    ASSERT_NE(d.table, nullptr);
    ExpectEntries(*d.table,
                  {{4, 1, 32, 0b0}, {-3, 2, 1, 0b10}, {-1, 3, 0, 0b110}, {0, 3, 2, 0b111}, {0, 0, cEnd, 0}});
}

TEST(JBIG2CodeTableSegment, KeptInTheGlobalsAndFoundFromThePage)
{
    const std::string globals = Segment(2, 53, {}, CodeTableData(false, 4, 4, 0, 16, {{1, 4}}, 2, 2, 0), true);
    Decoded d = DecodeTable(Segment(5, 48, {}, PageInformation(8, 1, 0)), 2, globals);
    ASSERT_NE(d.table, nullptr);
    EXPECT_EQ(d.table->GetEntries().size(), 4u);
}

TEST(JBIG2CodeTableSegment, LowestInt32HasALowerRangeThatAlwaysFails)
{
    const std::string data = Segment(1, 53, {}, CodeTableData(false, 2, 5, INT32_MIN, INT32_MIN + 2, {{1, 1}}, 2, 2, 0));
    Decoded d = DecodeTable(data, 1);
    ASSERT_NE(d.table, nullptr);
    BitSource s(Bits().Add("0").Add("1").Add("10").Add(0, 32).Add("11").Add(1, 32).Bytes());
    int32_t v;
    ASSERT_TRUE(d.table->Decode(s.decoder, v));
    EXPECT_EQ(v, INT32_MIN + 1);
    EXPECT_FALSE(d.table->Decode(s.decoder, v));  // the lower range
    ASSERT_TRUE(d.table->Decode(s.decoder, v));
    EXPECT_EQ(v, INT32_MIN + 3);
}

TEST(JBIG2CodeTableSegment, BadTablesAreAbandonedAndReadingGoesOn)
{
    struct Case {
        const char* name;
        std::string data;
    };
    const std::string good = CodeTableData(false, 3, 3, 0, 4, {{1, 2}}, 2, 2, 0);
    std::vector<Case> cases = {
        {"cut in the values", good.substr(0, 6)},
        {"cut in the lines", CodeTableData(true, 8, 8, 0, 100, {{1, 6}, {2, 5}}, 3, 3, 3).substr(0, 10)},
        {"range length 255", CodeTableData(false, 8, 8, 0, 4, {{1, 255}}, 2, 2, 0)},
        {"range length 33", CodeTableData(false, 8, 8, 0, 4, {{1, 33}}, 2, 2, 0)},
        {"prefix length 33", CodeTableData(false, 8, 8, 0, 4, {{33, 2}}, 2, 2, 0)},
        {"upper prefix length 200", CodeTableData(false, 8, 8, 0, 4, {{1, 2}}, 2, 200, 0)},
        {"OOB prefix length 40", CodeTableData(true, 8, 8, 0, 4, {{1, 2}}, 2, 2, 40)},
        // 2^32 - 1 lines of range length 0 announced; the data ends soon.
        {"2^32 - 1 lines", CodeTableData(false, 1, 1, INT32_MIN, INT32_MAX, std::vector<std::pair<uint32_t, uint32_t>>(64, {1, 0}), 1, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The segment's data length covers what is there; the page follows.
        const std::string data = Segment(1, 53, {}, c.data) + Segment(2, 48, {}, PageInformation(16, 3, 1));
        Decoded d = DecodeTable(data, 1);
        EXPECT_EQ(d.table, nullptr);
        ASSERT_NE(d.stream->GetPageBitmap(), nullptr);
        EXPECT_EQ(d.stream->GetPageBitmap()->GetWidth(), 16);
    }
    Decoded ok = DecodeTable(Segment(1, 53, {}, good), 1);
    EXPECT_NE(ok.table, nullptr);
}

TEST(JBIG2CodeTableSegment, LinesOverTheLimitEndTheSegment)
{
    // 2^32 - 1 lines of range length 0 (prefix and range fields of 1 bit):
    // the limit stops the reading long before the data would.
    const std::vector<std::pair<uint32_t, uint32_t>> many(70000, {1, 0});
    const std::string data = Segment(1, 53, {}, CodeTableData(false, 1, 1, INT32_MIN, INT32_MAX, many, 1, 1, 0));
    EXPECT_EQ(DecodeTable(data, 1).table, nullptr);

    // At the limit a table is kept; one line more and it is not.
    JBIG2Limits::SetMaxCodeTableLines(5);
    const auto lines = [](size_t n) { return std::vector<std::pair<uint32_t, uint32_t>>(n, {3, 0}); };
    const std::string five = Segment(1, 53, {}, CodeTableData(false, 3, 1, 0, 5, lines(5), 1, 2, 0));
    const std::string six = Segment(1, 53, {}, CodeTableData(false, 3, 1, 0, 6, lines(6), 1, 2, 0));
    Decoded atLimit = DecodeTable(five, 1);
    Decoded overLimit = DecodeTable(six, 1);
    JBIG2Limits::Restore();
    ASSERT_NE(atLimit.table, nullptr);
    EXPECT_EQ(atLimit.table->GetEntries().size(), 8u);
    EXPECT_EQ(overLimit.table, nullptr);
    EXPECT_NE(DecodeTable(six, 1).table, nullptr);
}

}  // namespace
