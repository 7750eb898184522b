/*
 * Writes JBIG2 Huffman codes for the tests: BitWriter packs bits most significant first into
 * bytes, and PutHuffman and PutOOB pick a table entry and write its prefix code, then any offset
 * within its range, through that writer.
 */
#include "JBIG2HuffmanEncoder.h"

namespace JBIG2TestEncoder {

void BitWriter::Put(uint64_t value, int n)
{
    // A fresh zero byte is appended only when the last byte is full, so 0 bits need no write; an
    // empty writer (mUsed 8) opens its first byte on the first bit.
    for (int i = n - 1; i >= 0; --i) {
        if (mUsed == 8) {
            mBytes += '\0';
            mUsed = 0;
        }
        if ((value >> i) & 1)
            mBytes.back() = char(uint8_t(mBytes.back()) | (0x80 >> mUsed));
        ++mUsed;
    }
}

void BitWriter::Align()
{
    // Marking the last byte full makes the next Put open a new byte; the unused bits already hold
    // 0.
    mUsed = 8;
}

std::string BitWriter::Bytes() const
{
    return mBytes;
}

namespace {

void PutEntry(BitWriter& bits, const JBIG2HuffEntry& e, uint64_t offset, int rangeBits)
{
    bits.Put(e.code, int(e.prefixLength));
    bits.Put(offset, rangeBits);
}

}  // namespace

bool PutHuffman(BitWriter& bits, const JBIG2HuffTable& table, int64_t value)
{
    const JBIG2HuffEntry* upper = nullptr;
    const JBIG2HuffEntry* lower = nullptr;
    // A line holding the value is written at once, while the lower and upper lines are only
    // remembered for when none fits. For B.1, value 20 is in the line of low 16 and range 8:
    // prefix 10, then offset 4 in 8 bits.
    for (const JBIG2HuffEntry& e : table.GetEntries()) {
        if (e.rangeLength == JBIG2HuffTable::cLowerRange) {
            lower = &e;
        } else if (e.rangeLength == 32) {
            upper = &e;
        } else if (e.rangeLength >= 0 && value >= e.value && value - e.value < (int64_t(1) << e.rangeLength)) {
            PutEntry(bits, e, uint64_t(value - e.value), e.rangeLength);
            return true;
        }
    }
    // Open ranges take a 32-bit offset above the upper line's value or below the lower line's.
    if (upper && value >= upper->value && value - upper->value <= int64_t(UINT32_MAX)) {
        PutEntry(bits, *upper, uint64_t(value - upper->value), 32);
        return true;
    }
    if (lower && value <= lower->value && lower->value - value <= int64_t(UINT32_MAX)) {
        PutEntry(bits, *lower, uint64_t(lower->value - value), 32);
        return true;
    }
    return false;
}

bool PutOOB(BitWriter& bits, const JBIG2HuffTable& table)
{
    for (const JBIG2HuffEntry& e : table.GetEntries()) {
        // An OOB line has no range bits, so only its prefix is written.
        if (e.rangeLength == JBIG2HuffTable::cOOB) {
            bits.Put(e.code, int(e.prefixLength));
            return true;
        }
    }
    return false;
}

}  // namespace JBIG2TestEncoder
