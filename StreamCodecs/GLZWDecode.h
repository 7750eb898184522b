#pragma once
#include <cstdint>

#include "DictEntry.h"
#include "GBuffer.h"
#include "GInStream.h"

// Decodes PDF's LZWDecode: codes of 9 to 12 bits, most significant bit first;
// 256 clears the table, 257 ends the data. With EarlyChange every widening of
// the codes comes one code earlier (as TIFF's LZW writes it). A code cut off
// by the end of the source ends the data. Throws GSimpleException 2452 on data
// of fewer than two bytes, on a first code (at the start or after a clear)
// above 257, and on a code beyond the table. The whole string table and the
// area for a string that does not fit a request live inside the object, so
// decoding allocates no table memory. The reference form borrows the source,
// the pointer form owns it.
class GLZWDecode : public GInStream {
public:
    GLZWDecode(GInStream& source, bool earlyChange);
    GLZWDecode(GInStream* source, bool earlyChange);
    ~GLZWDecode() override;
    GLZWDecode& operator=(const GLZWDecode&) = delete;

    // A copy over the source's clone, in the same decoding state. Null when
    // the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    static const int32_t cTableSize = 4096;
    static const int32_t cClearCode = 256;
    static const int32_t cEndCode = 257;

    // Owns a clone of the other's source (null when it has none); the state
    // of a Read in progress is not copied.
    GLZWDecode(const GLZWDecode& other);

    // Builds the table at the first Read.
    void InitializeDecoder();
    // Empties the table and decodes the first code after it.
    void ClearTable();
    // The next code; the end code when the source has too few bits left.
    int32_t GetCode();
    bool ReadByte(unsigned char& byte)
    {
        if (mReadPos >= mReadBuffer.GetLength() && !FillBuffer())
            return false;
        byte = mReadBuffer.GetPtr()[mReadPos++];
        return true;
    }
    bool FillBuffer();
    // Writes the code's string into the request; what does not fit waits.
    void DecodeData(int32_t code);
    void GetDataFromOutputBuffer();
    void ResetInternal();

    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mReadBuffer;
    int32_t mReadPos;
    unsigned char mPending[cTableSize];
    int32_t mPendingPos;
    int32_t mPendingLength;
    // The Read in progress.
    unsigned char* mOutput;
    int32_t mWritten;
    int32_t mRequested;
    bool mInitialized;
    int16_t mPreviousCode;
    bool mEndReached;
    DictEntry mTable[cTableSize];
    int32_t mTableSize;
    int32_t mEarlyChange;
    uint32_t mBitBuffer;
    int32_t mWidthThreshold;
    uint8_t mCodeWidth;
    uint8_t mBufferedBits;
};
