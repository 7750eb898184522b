#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The test encoder's Huffman side, written from T.88 Annex B: a bit writer,
// the standard tables as printed there, user tables with their code table
// segments (prefix codes assigned as B.3 does), and value encoding.
namespace JBIG2TestEncoder {

class HuffBits {
public:
    // The n low bits of the value, most significant first.
    void Add(uint64_t value, int n);
    // A prefix code written as '0' and '1' characters.
    void AddCode(const std::string& code);
    // 0 bits up to the next byte.
    void Align();
    // Whole bytes, after aligning.
    void AddBytes(const std::string& bytes);
    // Everything so far, the last byte padded with 0 bits.
    std::string Bytes() const;

private:
    std::string mBits;
};

// One line of a table: its prefix code, its range length (-2 OOB, -3 the
// lower range: the value is low minus a 32-bit field) and its lowest value.
struct HuffLine {
    std::string prefix;
    int rangeLength;
    int64_t low;
};

struct HuffCode {
    std::vector<HuffLine> lines;
    // The value's code; throws when no line holds it.
    void Encode(HuffBits& out, int64_t value) const;
    // Throws when the table has no OOB line.
    void EncodeOOB(HuffBits& out) const;
};

// Table B.n (1 to 15).
const HuffCode& StandardCode(int n);

// A table a code table segment defines: lines from the lowest value with
// their range lengths, up to the highest; each with its prefix length.
struct UserTable {
    int32_t lowest = 0;
    int32_t highest = 0;
    int prefixBits = 4;  // field sizes, 1 to 8
    int rangeBits = 4;
    // (prefix length, range length) per line, in value order.
    std::vector<std::pair<uint32_t, uint32_t>> lines;
    uint32_t lowerLength = 0;
    uint32_t upperLength = 0;
    bool oob = false;
    uint32_t oobLength = 0;
};

// Prefix codes from prefix lengths (T.88 B.3), as '0'/'1' strings; empty
// for length 0.
std::vector<std::string> AssignCodes(const std::vector<uint32_t>& lengths);
// The table's codes, assigned from the prefix lengths.
HuffCode CodeFor(const UserTable& table);
// The code table segment's data.
std::string UserTableData(const UserTable& table);

}  // namespace JBIG2TestEncoder
