// Code table segments: a Huffman table defined in the data (T.88 B.2).
#include <memory>

#include "JBIG2CodeTable.h"
#include "JBIG2Limits.h"
#include "JBIG2Stream.h"

namespace {

bool ReadLength(JBIG2HuffReader& bits, int fieldBits, uint32_t& length)
{
    return bits.ReadBits(fieldBits, length) && length <= JBIG2HuffTable::cMaxLength;
}

}  // namespace

void JBIG2Stream::ReadCodeTable(const SegmentHeader& header, JBIG2SegmentList& list)
{
    uint32_t flags;
    int32_t lowest, highest;
    if (!mReader.ReadU8(flags) || !mReader.ReadS32(lowest) || !mReader.ReadS32(highest))
        return;
    const bool oob = flags & 1;
    const int prefixBits = int((flags >> 1) & 7) + 1;
    const int rangeBits = int((flags >> 4) & 7) + 1;
    mHuff.Start(&mReader);
    // Lines up to the highest value; 64-bit, since a range may reach past
    // 32 bits. Prefix and range lengths over 32 and tables longer than the
    // limit end the segment.
    std::vector<JBIG2HuffEntry> lines;
    lines.reserve(8);
    const int64_t maxLines = JBIG2Limits::GetMaxCodeTableLines();
    for (int64_t value = lowest; value < highest;) {
        uint32_t prefixLength, rangeLength;
        if (int64_t(lines.size()) >= maxLines || !ReadLength(mHuff, prefixBits, prefixLength) ||
            !ReadLength(mHuff, rangeBits, rangeLength))
            return;
        lines.push_back({value, prefixLength, int32_t(rangeLength), 0});
        value += int64_t(1) << rangeLength;
    }
    uint32_t lowerLength, upperLength, oobLength = 0;
    if (!ReadLength(mHuff, prefixBits, lowerLength) || !ReadLength(mHuff, prefixBits, upperLength) ||
        (oob && !ReadLength(mHuff, prefixBits, oobLength)))
        return;
    lines.push_back({int64_t(lowest) - 1, lowerLength, JBIG2HuffTable::cLowerRange, 0});
    lines.push_back({highest, upperLength, 32, 0});
    if (oob)
        lines.push_back({0, oobLength, JBIG2HuffTable::cOOB, 0});
    list.Append(std::make_unique<JBIG2CodeTable>(header.number, JBIG2HuffTable::FromLengths(lines)));
}
