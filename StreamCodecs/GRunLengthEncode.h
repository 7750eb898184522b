#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Bytes to run-length code, as PDF's RunLengthDecode reads it: literal runs of
// 1 to 128 bytes (length byte 0 to 127) and repeat runs of 2 to 128 copies
// (length byte 255 down to 129), then the end marker 128 once. Two equal bytes
// at the start of a run make a repeat run; inside a literal run only a third
// equal byte breaks it. Whole runs are encoded at a time: what passes a
// request waits for the next. The reference form borrows the source, the
// pointer form owns it.
class GRunLengthEncode : public GInStream {
public:
    explicit GRunLengthEncode(GInStream& source);
    explicit GRunLengthEncode(GInStream* source);
    ~GRunLengthEncode() override;
    GRunLengthEncode& operator=(const GRunLengthEncode&) = delete;

    // A copy over the source's clone, with the same bytes held and read
    // ahead. Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    enum { eBetweenRuns = 0, eLiteral = 1, eRepeat = 2, eEnded = 3 };

    // Owns a clone of the other's source (null when it has none).
    GRunLengthEncode(const GRunLengthEncode& other);

    // The next source byte; false at the end of the source.
    bool GetNextByte(unsigned char& c)
    {
        if (mReadPos >= mReadBuffer.GetLength() && !FillBuffer())
            return false;
        c = mReadBuffer.GetPtr()[mReadPos++];
        return true;
    }
    bool FillBuffer();
    // Steps back over the byte just read, which is still in the read buffer.
    void UnreadByte() { --mReadPos; }
    // Runs the state table from between two runs until it is there again, or
    // has ended.
    void EncodeStretch(GBuffer& out);
    // A literal run stretches over 1 to 128 bytes, a repeat run over 2 to 128
    // copies; the next stretch starts in a new Read or right after.
    void EncodeLiteralRun(GBuffer& out, unsigned char first, unsigned char second);
    void EncodeRepeatRun(GBuffer& out, unsigned char byte, int32_t count);

    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mSurplus;
    int32_t mState;
    GBuffer mReadBuffer;
    int32_t mReadPos;
};
