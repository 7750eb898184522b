#pragma once
#include <cstdint>

#include "JBIG2SegmentReader.h"
#include "JBIG2StreamInput.h"

// A part of a segment's data of a known size, read through a reader of its
// own that meets the end there: a decoder that reads ahead (the MQ and MMR
// decoders do) takes nothing beyond it. What the part's decoder leaves
// unread is dropped when the part goes, so the segment's reader then stands
// right after the part.
class JBIG2SegmentPart : private JBIG2StreamInput {
public:
    JBIG2SegmentPart(JBIG2SegmentReader& segment, int64_t size) : mSegment(segment)
    {
        mPart.Start(this, size < 0 ? 0 : size);
    }
    ~JBIG2SegmentPart() override { mPart.SkipRest(); }

    JBIG2SegmentReader& GetReader() { return mPart; }

private:
    int ReadByte() override { return mSegment.ReadByte(); }
    size_t ReadBytes(uint8_t* out, size_t n) override { return mSegment.ReadBytes(out, n); }
    int GetPosition() override { return 0; }
    void Restart() override {}

    JBIG2SegmentReader& mSegment;
    JBIG2SegmentReader mPart;
};
