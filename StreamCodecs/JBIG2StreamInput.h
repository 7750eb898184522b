#pragma once
#include <cstddef>
#include <cstdint>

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
    // Up to n bytes into `out`, as ReadByte would give them; their number,
    // fewer than n only at the end.
    virtual size_t ReadBytes(uint8_t* out, size_t n)
    {
        size_t done = 0;
        for (int b; done < n && (b = ReadByte()) >= 0; ++done)
            out[done] = uint8_t(b);
        return done;
    }
    virtual int GetPosition() = 0;
    // Back to the first byte.
    virtual void Restart() = 0;
};
