#pragma once
#include <cstdint>

#include "JBIG2HuffTable.h"
#include "JBIG2Segment.h"

// A Huffman table defined by a code table segment, kept for the symbol
// dictionaries and text regions that refer to it.
class JBIG2CodeTable : public JBIG2Segment {
public:
    JBIG2CodeTable(uint32_t number, JBIG2HuffTable table) : JBIG2Segment(number), mTable(std::move(table)) {}
    int GetType() const override { return 3; }

    const JBIG2HuffTable& GetTable() const { return mTable; }

private:
    JBIG2HuffTable mTable;
};
