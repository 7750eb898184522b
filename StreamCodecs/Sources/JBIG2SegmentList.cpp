/*
 * Owns segments in the order they were appended. Find walks from the newest back, so of two
 * segments that share a number the later one wins. Remove erases by address, which destroys the
 * owned segment.
 */
#include "JBIG2SegmentList.h"

JBIG2SegmentList::JBIG2SegmentList()
{
    mSegments.reserve(8);
}

void JBIG2SegmentList::Append(std::unique_ptr<JBIG2Segment> segment)
{
    mSegments.push_back(std::move(segment));
}

JBIG2Segment* JBIG2SegmentList::Find(uint32_t number) const
{
    for (auto it = mSegments.rbegin(); it != mSegments.rend(); ++it) {
        if ((*it)->GetNumber() == number)
            return it->get();
    }
    return nullptr;
}

bool JBIG2SegmentList::Remove(const JBIG2Segment* segment)
{
    for (auto it = mSegments.begin(); it != mSegments.end(); ++it) {
        if (it->get() == segment) {
            mSegments.erase(it);
            return true;
        }
    }
    return false;
}
