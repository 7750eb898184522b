/*
 * Builds Huffman-coded test data from the tables of T.88 Annex B. HuffBits gathers bits as '0'/'1'
 * characters and packs them most significant first into bytes. HuffCode encodes a value by trying
 * its lines in list order and writing the first matching line's prefix and range bits.
 * StandardCode builds the standard tables from cTables on its first call. For a UserTable, CodeFor
 * gets its prefixes from AssignCodes, and UserTableData writes the segment bytes that describe the
 * same table.
 */
#include "JBIG2TableEncoder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "JBIG2TestEncoder.h"

namespace JBIG2TestEncoder {

namespace {

// Marker range lengths for the OOB line and the lower-range line; being negative, they cannot
// clash with real range lengths of 0 to 32.
const int cOOB = -2;
const int cLow = -3;

// T.88 Annex B, the encoding column of each table.
const std::vector<std::vector<HuffLine>> cTables = {
    {{"0", 4, 0}, {"10", 8, 16}, {"110", 16, 272}, {"111", 32, 65808}},
    {{"0", 0, 0}, {"10", 0, 1}, {"110", 0, 2}, {"1110", 3, 3}, {"11110", 6, 11}, {"111110", 32, 75}, {"111111", cOOB, 0}},
    {{"11111110", 8, -256}, {"0", 0, 0}, {"10", 0, 1}, {"110", 0, 2}, {"1110", 3, 3}, {"11110", 6, 11},
     {"11111111", cLow, -257}, {"1111110", 32, 75}, {"111110", cOOB, 0}},
    {{"0", 0, 1}, {"10", 0, 2}, {"110", 0, 3}, {"1110", 3, 4}, {"11110", 6, 12}, {"11111", 32, 76}},
    {{"1111110", 8, -255}, {"0", 0, 1}, {"10", 0, 2}, {"110", 0, 3}, {"1110", 3, 4}, {"11110", 6, 12},
     {"1111111", cLow, -256}, {"111110", 32, 76}},
    {{"11100", 10, -2048}, {"1000", 9, -1024}, {"1001", 8, -512}, {"1010", 7, -256}, {"11101", 6, -128},
     {"11110", 5, -64}, {"1011", 5, -32}, {"00", 7, 0}, {"010", 7, 128}, {"011", 8, 256}, {"1100", 9, 512},
     {"1101", 10, 1024}, {"111110", cLow, -2049}, {"111111", 32, 2048}},
    {{"1000", 9, -1024}, {"000", 8, -512}, {"1001", 7, -256}, {"11010", 6, -128}, {"11011", 5, -64},
     {"1010", 5, -32}, {"1011", 5, 0}, {"11100", 5, 32}, {"11101", 6, 64}, {"1100", 7, 128}, {"001", 8, 256},
     {"010", 9, 512}, {"011", 10, 1024}, {"11110", cLow, -1025}, {"11111", 32, 2048}},
    {{"11111100", 3, -15}, {"111111100", 1, -7}, {"11111101", 1, -5}, {"111111101", 0, -3}, {"1111100", 0, -2},
     {"1010", 0, -1}, {"00", 1, 0}, {"11010", 0, 2}, {"111010", 0, 3}, {"100", 4, 4}, {"111011", 1, 20},
     {"1011", 4, 22}, {"1100", 5, 38}, {"11011", 6, 70}, {"11100", 7, 134}, {"111100", 7, 262},
     {"1111101", 8, 390}, {"111101", 10, 646}, {"111111110", cLow, -16}, {"111111111", 32, 1670}, {"01", cOOB, 0}},
    {{"11111100", 4, -31}, {"111111100", 2, -15}, {"11111101", 2, -11}, {"111111101", 1, -7}, {"1111100", 1, -5},
     {"1010", 1, -3}, {"010", 1, -1}, {"011", 1, 1}, {"11010", 1, 3}, {"111010", 1, 5}, {"100", 5, 7},
     {"111011", 2, 39}, {"1011", 5, 43}, {"1100", 6, 75}, {"11011", 7, 139}, {"11100", 8, 267},
     {"111100", 8, 523}, {"1111101", 9, 779}, {"111101", 11, 1291}, {"111111110", cLow, -32},
     {"111111111", 32, 3339}, {"00", cOOB, 0}},
    {{"1111010", 4, -21}, {"11111100", 0, -5}, {"1111011", 0, -4}, {"11000", 0, -3}, {"00", 2, -2}, {"11001", 0, 2},
     {"110110", 0, 3}, {"1111100", 0, 4}, {"11111101", 0, 5}, {"01", 6, 6}, {"11010", 5, 70}, {"110111", 5, 102},
     {"111000", 6, 134}, {"111001", 7, 198}, {"111010", 8, 326}, {"111011", 9, 582}, {"111100", 10, 1094},
     {"1111101", 11, 2118}, {"11111110", cLow, -22}, {"11111111", 32, 4166}, {"10", cOOB, 0}},
    {{"0", 0, 1}, {"10", 1, 2}, {"1100", 0, 4}, {"1101", 1, 5}, {"11100", 1, 7}, {"11101", 2, 9}, {"111100", 2, 13},
     {"1111010", 2, 17}, {"1111011", 3, 21}, {"1111100", 4, 29}, {"1111101", 5, 45}, {"1111110", 6, 77},
     {"1111111", 32, 141}},
    {{"0", 0, 1}, {"10", 0, 2}, {"110", 1, 3}, {"11100", 0, 5}, {"11101", 1, 6}, {"111100", 1, 8}, {"1111010", 0, 10},
     {"1111011", 1, 11}, {"1111100", 2, 13}, {"1111101", 3, 17}, {"1111110", 4, 25}, {"11111110", 5, 41},
     {"11111111", 32, 73}},
    {{"0", 0, 1}, {"100", 0, 2}, {"1100", 0, 3}, {"11100", 0, 4}, {"1101", 1, 5}, {"101", 3, 7}, {"111010", 1, 15},
     {"111011", 2, 17}, {"111100", 3, 21}, {"111101", 4, 29}, {"111110", 5, 45}, {"1111110", 6, 77},
     {"1111111", 32, 141}},
    {{"100", 0, -2}, {"101", 0, -1}, {"0", 0, 0}, {"110", 0, 1}, {"111", 0, 2}},
    {{"1111100", 4, -24}, {"111100", 2, -8}, {"11100", 1, -4}, {"1100", 0, -2}, {"100", 0, -1}, {"0", 0, 0},
     {"101", 0, 1}, {"1101", 0, 2}, {"11101", 1, 3}, {"111101", 2, 5}, {"1111101", 4, 9}, {"1111110", cLow, -25},
     {"1111111", 32, 25}},
};

// Writes the low length bits of code, most significant first: code 5 with length 4 gives "0101",
// and length 0 gives an empty string.
std::string CodeString(uint64_t code, uint32_t length)
{
    std::string s;
    for (int i = int(length) - 1; i >= 0; --i)
        s += char('0' + ((code >> i) & 1));
    return s;
}

}  // namespace

// Bits above n are dropped and n <= 0 adds nothing; Add(6, 3) appends "110".
void HuffBits::Add(uint64_t value, int n)
{
    for (int i = n - 1; i >= 0; --i)
        mBits += char('0' + ((value >> i) & 1));
}

void HuffBits::AddCode(const std::string& code)
{
    mBits += code;
}

// Pads with 0 bits to a multiple of 8; adds nothing when already aligned.
void HuffBits::Align()
{
    while (mBits.size() % 8)
        mBits += '0';
}

// Aligning first makes each byte land whole in one output byte of Bytes().
void HuffBits::AddBytes(const std::string& bytes)
{
    Align();
    for (char c : bytes)
        Add(uint8_t(c), 8);
}

// Bit i sets mask 0x80 >> (i % 8) in byte i / 8, and unused trailing bits stay 0 because out
// starts zeroed; "101" gives one byte 0xA0.
std::string HuffBits::Bytes() const
{
    std::string out((mBits.size() + 7) / 8, '\0');
    for (size_t i = 0; i < mBits.size(); ++i)
        if (mBits[i] == '1')
            out[i / 8] = char(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}

// Lines are tried in list order and the first that holds the value wins; OOB lines never match. In
// B.3, -300 skips the line starting at -256 and reaches the lower line at -257, which writes
// "11111111" and then 43 in 32 bits. In B.1, 20 matches {"10", 8, 16} and writes "10" then 4 in 8
// bits.
void HuffCode::Encode(HuffBits& out, int64_t value) const
{
    for (const HuffLine& l : lines) {
        if (l.rangeLength == cOOB)
            continue;
        if (l.rangeLength == cLow) {
            if (value <= l.low) {
                out.AddCode(l.prefix);
                out.Add(uint64_t(l.low - value), 32);
                return;
            }
            continue;
        }
        // A range length of 32 or more takes every value from low upward, so the upper-range line
        // is open-ended.
        if (value >= l.low && (l.rangeLength >= 32 || value < l.low + (int64_t(1) << l.rangeLength))) {
            out.AddCode(l.prefix);
            out.Add(uint64_t(value - l.low), l.rangeLength);
            return;
        }
    }
    throw std::logic_error("no table line holds " + std::to_string(value));
}

void HuffCode::EncodeOOB(HuffBits& out) const
{
    for (const HuffLine& l : lines)
        if (l.rangeLength == cOOB) {
            out.AddCode(l.prefix);
            return;
        }
    throw std::logic_error("the table has no OOB line");
}

const HuffCode& StandardCode(int n)
{
    static std::vector<HuffCode> codes;
    if (codes.empty())
        for (const auto& lines : cTables)
            codes.push_back(HuffCode{lines});
    // n counts from 1; at() throws std::out_of_range when n is outside the table count.
    return codes.at(size_t(n - 1));
}

// Value lines follow one another from t.lowest, each covering 2^range values: with lowest 0 and
// lines (1,2),(2,3), the first covers 0..3 and the second 4..11. The list order (value lines,
// lower, upper, OOB) matters, because AssignCodes gives same-length codes in that order.
HuffCode CodeFor(const UserTable& t)
{
    // Lines in table order: the value lines, the lower range, the upper
    // range, OOB; each with its prefix length.
    struct Pending {
        // Prefix length, range length or marker, and the line's first value.
        uint32_t length;
        int range;
        int64_t low;
    };
    std::vector<Pending> pending;
    int64_t value = t.lowest;
    for (const auto& line : t.lines) {
        pending.push_back({line.first, int(line.second), value});
        value += int64_t(1) << line.second;
    }
    // The lower range holds lowest - 1 and everything below it.
    pending.push_back({t.lowerLength, cLow, int64_t(t.lowest) - 1});
    // The upper range starts at highest and uses 32, so Encode treats it as unbounded.
    pending.push_back({t.upperLength, 32, t.highest});
    if (t.oob)
        pending.push_back({t.oobLength, cOOB, 0});
    std::vector<uint32_t> lengths;
    for (const Pending& p : pending)
        lengths.push_back(p.length);
    const std::vector<std::string> codes = AssignCodes(lengths);
    HuffCode code;
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i].length)
            code.lines.push_back({codes[i], pending[i].range, pending[i].low});
    return code;
}

// With lengths {1,2,3,3}, the counts are 1,1,2 and next[1]=0, next[2]=(0+1)<<1=2,
// next[3]=(2+1)<<1=6, which gives the codes "0", "10", "110", "111".
std::vector<std::string> AssignCodes(const std::vector<uint32_t>& lengths)
{
    // T.88 B.3: count the lengths, the first code of each length from the
    // one before, then codes in table order within each length.
    std::map<uint32_t, uint32_t> count;
    uint32_t maxLength = 0;
    for (uint32_t length : lengths) {
        if (length) {
            // Length 0 is not counted, so such lines take no room in the code space.
            ++count[length];
            maxLength = std::max(maxLength, length);
        }
    }
    std::vector<uint64_t> next(maxLength + 1, 0);
    for (uint32_t len = 1; len <= maxLength; ++len)
        next[len] = (next[len - 1] + (len > 1 ? count[len - 1] : 0)) << 1;
    std::vector<std::string> codes;
    for (uint32_t length : lengths)
        codes.push_back(length ? CodeString(next[length]++, length) : std::string());
    return codes;
}

// The flags byte holds OOB in bit 0, prefixBits-1 in bits 1-3 and rangeBits-1 in bits 4-6; with
// OOB and both sizes at 4 it is 1|6|48 = 0x37. The lower and upper lines write only prefix
// lengths, because their range fields are fixed at 32 bits.
std::string UserTableData(const UserTable& t)
{
    std::string d;
    d += char((t.oob ? 1 : 0) | (t.prefixBits - 1) << 1 | (t.rangeBits - 1) << 4);
    // U32 writes big-endian, so lowest and highest take 4 bytes each, in two's complement.
    d += U32(uint32_t(t.lowest)) + U32(uint32_t(t.highest));
    HuffBits bits;
    for (const auto& line : t.lines) {
        bits.Add(line.first, t.prefixBits);
        bits.Add(line.second, t.rangeBits);
    }
    bits.Add(t.lowerLength, t.prefixBits);
    bits.Add(t.upperLength, t.prefixBits);
    if (t.oob)
        bits.Add(t.oobLength, t.prefixBits);
    return d + bits.Bytes();
}

}  // namespace JBIG2TestEncoder
