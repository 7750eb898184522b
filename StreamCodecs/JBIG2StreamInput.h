#pragma once

// The JBIG2 decoder's byte source. The decoder owns it and restarts it each
// time it decodes the page again.
class JBIG2StreamInput {
public:
    JBIG2StreamInput() = default;
    virtual ~JBIG2StreamInput() = default;
    JBIG2StreamInput(const JBIG2StreamInput&) = delete;
    JBIG2StreamInput& operator=(const JBIG2StreamInput&) = delete;

    // The next byte, 0 to 255, or -1 at the end.
    virtual int ReadByte() = 0;
    virtual int GetPosition() = 0;
    // Back to the first byte.
    virtual void Restart() = 0;
};
