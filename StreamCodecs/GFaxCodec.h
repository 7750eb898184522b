#pragma once
#include <cstdint>
#include <vector>

#include "GBuffer.h"

// The CCITT fax codec (ITU-T T.4 and T.6) the fax filters drive row by row:
// Group 3 one-dimensional (Modified Huffman) and two-dimensional (Modified
// READ) rows with or without end-of-line codes, Group 4 (Modified Modified
// READ) rows, and the Modified Huffman rows of byte- or 16-bit-word-aligned
// data without end-of-line codes. Pixels are bits, the first pixel in a
// byte's most significant bit, 1 for black. A bad code word or uncompressed
// mode data throws GSimpleException 2458; warnings (short data, rows of the
// wrong length) are dropped and the row repaired.
class GFaxCodec {
public:
    enum Scheme { eGroup3, eGroup4, eModifiedHuffman };
    // The "FaxMode" bits.
    enum { eNoEndOfData = 1, eNoEndOfLine = 2, eByteAligned = 4, eWordAligned = 8 };
    // The group options.
    enum { eTwoDimensional = 1, eUncompressed = 2, eFillBits = 4 };
    // What a row's decoding gives.
    enum { eRowDecoded = 1, eRowDamaged = -1, eEndOfData = -2 };

    // Columns must lie in 1 .. 2^28.
    GFaxCodec(Scheme scheme, int32_t mode, int32_t groupOptions, int32_t columns);

    int32_t RowBytes() const { return mRowBytes; }

    // Decoding. The raw data is the caller's: the codec takes bytes from it
    // and says how far it came.
    void SetRawData(const unsigned char* data, int32_t count);
    const unsigned char* RawPosition() const { return mRaw; }
    int32_t RawLeft() const { return mRawLeft; }
    // An empty bit reader, no end-of-line counted, an all-white reference.
    void PreDecode();
    // One row of RowBytes() bytes: eRowDecoded, eRowDamaged (filled as far
    // as it got, then white), or eEndOfData (nothing filled, nothing taken:
    // the next call meets the mark again).
    int DecodeRow(unsigned char* row);
    // Unread raw bytes or bits left in the reader.
    bool HasPendingFaxData() const { return mRawLeft > 0 || mAvailable > 0; }
    // Whether everything left (raw bytes and reader) is zero fill and
    // end-of-line codes: an end of data without its mark.
    bool OnlyFillLeft() const;

    // Encoding, appending to `out`.
    void PreEncode();
    // The two-dimensional period: each one-dimensional row is followed by at
    // most k - 1 two-dimensional ones.
    void SetFax2DPeriod(int32_t k);
    void EncodeRow(const unsigned char* row, GBuffer& out);
    // The closing end-of-line code, the end-of-data mark and the last byte.
    void PostEncode(GBuffer& out);

private:
    struct Saved {
        const unsigned char* raw;
        int32_t rawLeft;
        uint64_t bits;
        int32_t available;
        int32_t eolCount;
    };

    // Bit reader: the next bit is the highest of the available ones.
    bool Need(int32_t n);
    uint32_t Peek(int32_t n) const { return uint32_t(mBits >> (mAvailable - n)) & ((1u << n) - 1); }
    void Drop(int32_t n) { mAvailable -= n; }
    Saved Save() const;
    void Restore(const Saved& s);

    bool Synchronise();
    void AlignToByte();
    void Record(int32_t run);
    void CleanUp();
    void Fill(unsigned char* row) const;
    int Finish(unsigned char* row, int result);

    int Decode1D(unsigned char* row);
    int Decode2D(unsigned char* row);
    int Decode4(unsigned char* row);
    int DecodeRLE(unsigned char* row);
    // Expansion of one row; the result of the row, or 0 to go on.
    enum Expansion { eComplete, ePremature, eEndedByEOL, eMark, eRestart };
    Expansion Expand1D(bool twoDimensionalStream);
    Expansion Expand2D(bool groupFour);
    // An end-of-line code met in a row of a Group 3 two-dimensional stream.
    Expansion EndOfLineIn2DStream(bool rowBegun);
    bool ReadRun(bool white, int32_t& run, Expansion& stop, bool twoDimensionalStream);
    void SwapReference();

    [[noreturn]] static void BadCode();

    // Encoder parts.
    void PutBits(uint32_t code, int32_t length, GBuffer& out);
    void FlushByte(GBuffer& out);
    void PutEndOfLine(GBuffer& out, bool withTag, bool tagOneDimensional);
    void PutRun(int32_t run, bool white, GBuffer& out);
    void Encode1D(const unsigned char* row, GBuffer& out);
    void Encode2D(const unsigned char* row, GBuffer& out);

    Scheme mScheme;
    int32_t mMode;
    int32_t mOptions;
    int32_t mColumns;
    int32_t mRowBytes;

    const unsigned char* mRaw = nullptr;
    int32_t mRawLeft = 0;
    uint64_t mBits = 0;
    int32_t mAvailable = 0;
    int64_t mConsumed = 0;  // bytes taken since PreDecode
    int32_t mEolCount = 0;
    std::vector<int32_t> mRuns;
    std::vector<int32_t> mReference;
    std::vector<int32_t> mChanges;  // the reference line's changes, kept for its capacity
    int32_t mRunLimit;
    int32_t mA0 = 0;

    uint32_t mOutByte = 0;
    int32_t mFreeBits = 8;
    bool mTagOneDimensional = true;
    std::vector<unsigned char> mRefLine;
    int32_t mK = 0;
    int32_t mMaxK = 0;
};
