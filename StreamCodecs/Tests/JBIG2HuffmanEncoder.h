#pragma once
#include <cstdint>
#include <string>

#include "JBIG2HuffTable.h"

// Huffman-coded parts for the JBIG2 tests: a bit writer and the code of a
// value in one of the decoder's tables (whose standard tables the oracle
// tests check against jbig2dec).
namespace JBIG2TestEncoder {

class BitWriter {
public:
    // The low n bits of `value` (n up to 32), most significant first.
    void Put(uint64_t value, int n);
    // Pads with 0 bits to a byte.
    void Align();
    // The bits so far, padded to a byte.
    std::string Bytes() const;

private:
    std::string mBytes;
    int mUsed = 8;  // bits used in the last byte
};

// Writes the code of `value` in `table`: a line whose range holds it, else
// the upper or lower range line. False when no line holds it.
bool PutHuffman(BitWriter& bits, const JBIG2HuffTable& table, int64_t value);
// Writes the table's OOB code; false when it has none.
bool PutOOB(BitWriter& bits, const JBIG2HuffTable& table);

}  // namespace JBIG2TestEncoder
