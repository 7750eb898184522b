#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "JBIG2Segment.h"

// The segments kept for later reference, owned, in the order they came.
class JBIG2SegmentList {
public:
    JBIG2SegmentList();

    void Append(std::unique_ptr<JBIG2Segment> segment);
    // The last kept segment of that number, or null.
    JBIG2Segment* Find(uint32_t number) const;
    // Destroys the segment if this list holds it; whether it did.
    bool Remove(const JBIG2Segment* segment);
    size_t GetCount() const { return mSegments.size(); }

private:
    std::vector<std::unique_ptr<JBIG2Segment>> mSegments;
};
