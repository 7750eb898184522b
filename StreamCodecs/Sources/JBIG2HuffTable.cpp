/*
 * Builds a canonical prefix code from lines that give only code lengths, and then decodes values
 * with it. FromLengths drops unusable lines, orders the rest by length and assigns consecutive
 * codes. It records, for each length, where its run of entries and codes starts. Decode reads one
 * bit at a time and looks the growing code up in the run of its length. DecodeEntry then adds or
 * subtracts the range bits.
 */
#include "JBIG2HuffTable.h"

#include <algorithm>

// The default table holds only the end marker, and its maximum length of 0 makes Decode fail at
// once.
JBIG2HuffTable::JBIG2HuffTable() : mEntries{{0, 0, cEndOfTable, 0}}, mRuns(cMaxLength + 1, {0, 0, 0}), mMaxLength(0)
{
}

JBIG2HuffTable JBIG2HuffTable::FromLengths(const std::vector<JBIG2HuffEntry>& lines)
{
    JBIG2HuffTable table;
    table.mEntries.clear();
    for (const JBIG2HuffEntry& line : lines) {
        // Lines with a prefix length of 0, a length over cMaxLength, or the end marker get no
        // code.
        if (line.prefixLength > 0 && line.prefixLength <= cMaxLength && line.rangeLength != cEndOfTable)
            table.mEntries.push_back(line);
    }
    // The sort is stable, so lines of equal length keep their input order, which fixes which code
    // each one gets.
    std::stable_sort(table.mEntries.begin(), table.mEntries.end(),
                     [](const JBIG2HuffEntry& a, const JBIG2HuffEntry& b) { return a.prefixLength < b.prefixLength; });
    uint64_t code = 0;
    uint32_t length = 0;
    for (size_t i = 0; i < table.mEntries.size(); ++i) {
        JBIG2HuffEntry& e = table.mEntries[i];
        // Each code is the previous one plus 1, shifted left by the increase in length. For
        // example, lengths 1, 2, 3, 3 give codes 0, 10, 110, 111.
        if (i > 0)
            code = (code + 1) << (e.prefixLength - length);
        length = e.prefixLength;
        e.code = code;
        LengthRun& run = table.mRuns[length];
        if (run.count == 0) {
            run.firstCode = code;
            run.first = uint32_t(i);
        }
        ++run.count;
        table.mMaxLength = length;
    }
    table.mEntries.push_back({0, 0, cEndOfTable, 0});
    return table;
}

bool JBIG2HuffTable::Decode(JBIG2HuffReader& reader, int32_t& value) const
{
    // Entries are in length order and the codes of one length consecutive:
    // the first entry that matches is the one of the shortest length whose
    // run holds the bits read so far.
    uint64_t code = 0;
    for (uint32_t length = 1; length <= mMaxLength; ++length) {
        uint32_t bit;
        if (!reader.ReadBit(bit))
            return false;
        code = (code << 1) | bit;
        const LengthRun& run = mRuns[length];
        // With the codes above, reading 1, 1, 1 misses the runs of lengths 1 and 2. At length 3
        // the code is 7, the run's first code is 6 and its count is 2, so the second entry of that
        // run decodes.
        if (run.count != 0 && code >= run.firstCode && code - run.firstCode < run.count)
            return DecodeEntry(mEntries[run.first + uint32_t(code - run.firstCode)], reader, value);
    }
    return false;
}

bool JBIG2HuffTable::DecodeEntry(const JBIG2HuffEntry& entry, JBIG2HuffReader& reader, int32_t& value) const
{
    // An out-of-band entry returns false and leaves value untouched.
    if (entry.rangeLength == cOOB)
        return false;
    int64_t v = entry.value;
    // A lower-range line reads a 32-bit offset and subtracts it from the line's value.
    if (entry.rangeLength == cLowerRange) {
        uint32_t offset;
        if (!reader.ReadBits(32, offset))
            return false;
        v -= int64_t(offset);
    } else if (entry.rangeLength > 0) {
        uint32_t offset;
        if (!reader.ReadBits(entry.rangeLength, offset))
            return false;
        v += int64_t(offset);
    }
    // Values outside int32_t fail rather than wrap.
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = int32_t(v);
    return true;
}
