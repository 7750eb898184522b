#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GSmartPtr.h"

class GInStream;

// Reads the boxes of a JP2 file (length, type, content; values big-endian)
// from a borrowed source. A top-level box is read whole into memory; its
// sub-boxes are walked inside that content. Values are read from the current
// box or sub-box only: a read past its end throws 2453, as do impossible
// length fields and a source that ends inside a box.
class GJPXBoxReader {
public:
    // The largest box content read into memory: a box announcing more, or an
    // open box (running to the end of the source) that turns out larger,
    // throws 2453 before it is read or as soon as it passes the limit.
    static uint64_t sContentLimit;

    explicit GJPXBoxReader(GInStream& source);
    virtual ~GJPXBoxReader() = default;
    GJPXBoxReader(const GJPXBoxReader& other) = default;
    GJPXBoxReader& operator=(const GJPXBoxReader& other) = default;

    // The type of the next top-level box, read whole, or 0 when there is no
    // further box.
    uint32_t ReadBox();
    // The type of the next sub-box of the current top-level box, or 0 when
    // its content is used up; the read position is then at the sub-box's
    // content.
    uint32_t NextSubBox();
    // The content length of the current box or sub-box (its low 32 bits).
    uint32_t GetBoxLength() const { return uint32_t(mContentLength); }

    uint8_t GetByteValue();
    uint16_t GetWordValue();
    uint32_t GetLongValue();
    uint64_t GetLongLongValue();
    // Advances by count; when fewer bytes are left, to the last byte of the
    // content. Gives the distance moved (0 for a count of 0 or less).
    int32_t Skip(int32_t count);
    // A copy of up to count bytes from the read position, which stays.
    GSmartPtr<GBuffer> GetBoxData(int32_t count) const;

protected:
    // The bytes left in the current box or sub-box.
    int32_t GetBytesLeft() const { return mContentEnd - mPosition; }
    // Hands the current top-level box's content over (the reader keeps an
    // empty one).
    void TakeContent(GBuffer& into) { into.Swap(mContent); mContentEnd = mPosition = 0; }

private:
    // The value of the next n (at most 8) bytes, throwing 2453 when fewer are
    // left.
    uint64_t GetValue(int32_t n);
    // The content of a box of known length, read in steps so that a length
    // the source cannot fill costs no memory.
    void ReadContent(uint64_t length);
    // The rest of the source, for a box that runs to its end.
    void ReadToEnd();

    GInStream* mSource;
    GBuffer mContent;
    int32_t mPosition;
    int32_t mNextSubBox;
    // Where the current box or sub-box ends in mContent.
    int32_t mContentEnd;
    uint32_t mType;
    uint64_t mContentLength;
    bool mLastBox;
};
