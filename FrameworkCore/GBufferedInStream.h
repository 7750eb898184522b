#pragma once
#include <cstdint>

#include "GInStream.h"

// An input stream that can step back over bytes it delivered, as the text
// reader needs to give back what it over-read.
class GBufferedInStream : public GInStream {
public:
    GBufferedInStream() = default;

    // Steps back by up to n bytes; returns how far it went.
    virtual int32_t Unread(int32_t n) = 0;
    virtual void SetRollBackPoint() = 0;
    // Back to the mark; the bytes stepped back, or -1 without a mark. The mark
    // is gone afterwards either way.
    virtual int32_t RollBack() = 0;

protected:
    GBufferedInStream(const GBufferedInStream&) = default;
    GBufferedInStream& operator=(const GBufferedInStream&) = default;
};
