#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Run-length code to bytes, as PDF's RunLengthDecode reads it: a length byte L
// from 0 to 127 is followed by L + 1 literal bytes, one from 129 to 255 by a
// byte that stands for 257 - L copies of itself, and 128 ends the data. The
// end of the source ends the data too, also inside a run: nothing is an
// error. The reference form borrows the source, the pointer form owns it.
class GRunLengthDecode : public GInStream {
public:
    explicit GRunLengthDecode(GInStream& source);
    explicit GRunLengthDecode(GInStream* source);
    ~GRunLengthDecode() override;
    GRunLengthDecode& operator=(const GRunLengthDecode&) = delete;

    // A copy over the source's clone, with the same bytes held and read
    // ahead. Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Owns a clone of the other's source (null when it has none).
    GRunLengthDecode(const GRunLengthDecode& other);

    // The next source byte; false at the end of the source.
    bool GetNextByte(unsigned char& c)
    {
        if (mReadPos >= mReadBuffer.GetLength() && !FillBuffer())
            return false;
        c = mReadBuffer.GetPtr()[mReadPos++];
        return true;
    }
    bool FillBuffer();
    // Appends up to count literal bytes; fewer at the end of the source.
    void CopyLiteral(int32_t count, GBuffer& out);

    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mSurplus;
    bool mEndReached;
    GBuffer mReadBuffer;
    int32_t mReadPos;
};
