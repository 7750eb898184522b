#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "JBIG2SegmentReader.h"
#include "JBIG2StreamInput.h"

// A byte source over a string, for feeding coded bytes to the decoders.
class StringInput : public JBIG2StreamInput {
public:
    explicit StringInput(std::string bytes) : mBytes(std::move(bytes)), mPos(0) {}
    int ReadByte() override { return mPos < mBytes.size() ? uint8_t(mBytes[mPos++]) : -1; }
    int GetPosition() override { return -1; }
    void Restart() override { mPos = 0; }

private:
    std::string mBytes;
    size_t mPos;
};

// A decoder started on bytes (anything started on a segment reader: the MQ
// coder, the Huffman bit reader), kept alive with its input and reader; past
// the bytes it reads as past any input's end.
template <class Decoder>
struct StartedOn {
    explicit StartedOn(const std::string& bytes) : input(bytes)
    {
        segment.Start(&input, JBIG2SegmentReader::cUnbounded);
        decoder.Start(&segment);
    }
    StringInput input;
    JBIG2SegmentReader segment;
    Decoder decoder;
};
