#pragma once
#include <cstdint>
#include <vector>

#include "JBIG2HuffReader.h"

// One line of a Huffman table: a value, the length of its prefix code, and
// how many more bits follow the prefix (or one of the special kinds). The
// value is 64-bit: a table whose lowest value is the lowest 32-bit one has
// its lower range line below it.
struct JBIG2HuffEntry {
    int64_t value;
    uint32_t prefixLength;
    int32_t rangeLength;
    uint64_t code;
};

// A Huffman table of T.88 Annex B: entries in table order, ended by an
// end-of-table entry. Codes come from the prefix lengths (T.88 B.3), so the
// codes of one length are consecutive, which lets Decode find the first
// matching entry a length at a time instead of entry by entry.
class JBIG2HuffTable {
public:
    static constexpr int32_t cEndOfTable = -1;
    static constexpr int32_t cOOB = -2;
    // The value minus a 32-bit field.
    static constexpr int32_t cLowerRange = -3;
    // Longest prefix code and range field the tables hold.
    static constexpr uint32_t cMaxLength = 32;

    // An empty table: every decode fails.
    JBIG2HuffTable();
    // Assigns prefix codes from the prefix lengths: entries of length 0 are
    // dropped, the others sorted by length (stably) and coded from 0, each
    // next code (previous + 1) shifted left by the growth in length; the
    // end-of-table entry follows. Lengths must be at most cMaxLength; a set
    // of lengths that overflows its codes leaves entries that never match.
    static JBIG2HuffTable FromLengths(const std::vector<JBIG2HuffEntry>& lines);
    // Tables B.1 to B.15 (`number` 1 to 15), built once.
    static const JBIG2HuffTable& GetStandard(int number);

    // The value of the next code: false for OOB, for bits that match no
    // entry, for a value outside 32 bits and at the end of the input.
    bool Decode(JBIG2HuffReader& reader, int32_t& value) const;

    // In table order, the end-of-table entry last.
    const std::vector<JBIG2HuffEntry>& GetEntries() const { return mEntries; }

private:
    // The entries of one prefix length: consecutive codes from `firstCode`.
    struct LengthRun {
        uint64_t firstCode;
        uint32_t first;
        uint32_t count;
    };

    bool DecodeEntry(const JBIG2HuffEntry& entry, JBIG2HuffReader& reader, int32_t& value) const;

    std::vector<JBIG2HuffEntry> mEntries;
    // Indexed by prefix length, 0 to cMaxLength.
    std::vector<LengthRun> mRuns;
    uint32_t mMaxLength;
};
