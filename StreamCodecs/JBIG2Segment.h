#pragma once
#include <cstdint>

// A segment that later segments may refer to by its number.
class JBIG2Segment {
public:
    explicit JBIG2Segment(uint32_t number) : mNumber(number) {}
    virtual ~JBIG2Segment() = default;
    JBIG2Segment(const JBIG2Segment&) = delete;
    JBIG2Segment& operator=(const JBIG2Segment&) = delete;

    // 0 bitmap, 1 symbol dictionary, 2 pattern dictionary, 3 code table.
    virtual int GetType() const = 0;

    uint32_t GetNumber() const { return mNumber; }
    void SetNumber(uint32_t number) { mNumber = number; }

private:
    uint32_t mNumber;
};
