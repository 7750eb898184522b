#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "JBIG2Bitmap.h"
#include "JBIG2Segment.h"

// The patterns of a pattern dictionary, all of one size, indexed by gray
// value; kept for the halftone regions that refer to it.
class JBIG2PatternDict : public JBIG2Segment {
public:
    explicit JBIG2PatternDict(uint32_t number) : JBIG2Segment(number) {}
    int GetType() const override { return 2; }

    void Add(std::unique_ptr<JBIG2Bitmap> pattern) { mPatterns.push_back(std::move(pattern)); }
    uint32_t GetCount() const { return uint32_t(mPatterns.size()); }
    const JBIG2Bitmap& GetPattern(uint32_t index) const { return *mPatterns[index]; }

private:
    std::vector<std::unique_ptr<JBIG2Bitmap>> mPatterns;
};
