#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GBuffer.h"

namespace FaxCodes {
struct Entry;
}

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
    const unsigned char* RawPosition() const { return mIn.raw; }
    int32_t RawLeft() const { return mIn.rawLeft; }
    // An empty bit reader, no end-of-line counted, an all-white reference.
    void PreDecode();
    // One row of RowBytes() bytes: eRowDecoded, eRowDamaged (filled as far
    // as it got, then white), or eEndOfData (nothing filled, nothing taken:
    // the next call meets the mark again).
    int DecodeRow(unsigned char* row);
    // Unread raw bytes or bits left in the reader.
    bool HasPendingFaxData() const { return mIn.rawLeft > 0 || mIn.DataBits() > 0; }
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
        int32_t padding;
        int32_t eolCount;
    };

    // The bit reader: the next bit is the highest of the available ones.
    // Bytes are taken one at a time, only when a code needs them. The hot
    // loops work on a copy of it that stays in registers.
    struct BitReader {
        const unsigned char* raw = nullptr;
        int32_t rawLeft = 0;
        uint64_t bits = 0;
        int32_t available = 0;
        // The lowest `padding` of the available bits are zeros put after the
        // data's end, not data.
        int32_t padding = 0;
        int64_t consumed = 0;  // bytes taken since PreDecode

        // False at the end of the data with no bit left; with some left, the
        // missing bits of a code read as 0.
        bool Need(int32_t n)
        {
            if (available >= n)
                return true;
            if (rawLeft > 0) {
                // Data given after zeros were put in (SetRawData) lies below them.
                padding = 0;
                do {
                    bits = (bits << 8) | *raw++;
                    --rawLeft;
                    ++consumed;
                    available += 8;
                } while (available < n && rawLeft > 0);
                if (available >= n)
                    return true;
            }
            if (available == 0)
                return false;
            bits <<= (n - available);
            padding += n - available;
            available = n;
            return true;
        }
        uint32_t Peek(int32_t n) const { return uint32_t(bits >> (available - n)) & ((1u << n) - 1); }
        void Drop(int32_t n) { available -= n; }
        // Available bits that are data.
        int32_t DataBits() const { return available > padding ? available - padding : 0; }
    };

    bool Need(int32_t n) { return mIn.Need(n); }
    uint32_t Peek(int32_t n) const { return mIn.Peek(n); }
    void Drop(int32_t n) { mIn.Drop(n); }
    Saved Save() const;
    void Restore(const Saved& s);

    bool Synchronise();
    void AlignToByte();
    void Record(int32_t run)
    {
        if (mRunCount >= RunRoom())
            GrowRuns();
        mRuns[size_t(mRunCount++)] = run;
    }
    // Entries a row may record before the block grows or the row is refused.
    int32_t RunRoom() const { return int32_t(std::min<size_t>(mRuns.size(), size_t(mRunLimit))); }
    void GrowRuns();
    void CleanUp();
    // Writes the runs as pixels, and their changes into mRowChanges.
    void Fill(unsigned char* row);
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
    // A code word where a two-dimensional mode belongs that is none: an
    // end-of-line code (true to go on with the row), else a bad code word.
    bool EndOfLineInModes(bool groupFour, int32_t a0, int32_t& last, Expansion& stop);
    struct Cursor;
    bool ReadRun(Cursor& c, bool white, int32_t& run, Expansion& stop, bool twoDimensionalStream, bool rowBegun);
    bool NextRun(Cursor& c, bool white, int32_t& a0, Expansion& stop, bool twoDimensionalStream);
    // An end-of-line code met in the run tables: true to go on with the
    // run, false when the row stops (the reason in `stop`).
    bool EndOfLineInRun(Expansion& stop, bool twoDimensionalStream, bool rowBegun);
    // An end-of-line code counted where the row goes on: false (with eMark)
    // when it is the mark-th in a row.
    bool CountEndOfLine(int32_t mark, Expansion& stop);
    // The reference line's changing elements into mChanges, then the width
    // three times.
    void ReferenceChanges();
    void SwapReference();

    [[noreturn]] static void BadCode();

    // Encoder parts. Code words (code holds exactly length bits) gather in a
    // 64-bit word; whole bytes go to a staging area and from there to the
    // caller's buffer before each encoding call returns.
    void PutBits(uint32_t code, int32_t length, GBuffer& out)
    {
        mOutBits = (mOutBits << length) | code;
        mOutCount += length;
        if (mOutCount >= 32)
            SpillBytes(out);
    }
    void SpillBytes(GBuffer& out);
    // Every whole byte, then the staging area, to out.
    void DeliverBytes(GBuffer& out);
    int32_t FreeBits() const { return 8 - mOutCount % 8; }
    void FlushByte(GBuffer& out);
    void PutEndOfLine(GBuffer& out, bool withTag, bool tagOneDimensional);
    void PutRun(int32_t run, bool white, GBuffer& out);
    void EncodeGroup3Row(const unsigned char* row, GBuffer& out);
    void EncodeGroup4Row(const unsigned char* row, GBuffer& out);
    void Encode1D(const unsigned char* row, GBuffer& out);
    void Encode2D(const unsigned char* row, GBuffer& out);

    Scheme mScheme;
    int32_t mMode;
    int32_t mOptions;
    int32_t mColumns;
    int32_t mRowBytes;

    BitReader mIn;
    int32_t mEolCount = 0;
    // The runs of the row being decoded and of the reference line: the first
    // mRunCount and mRefCount entries of their blocks.
    std::vector<int32_t> mRuns;
    int32_t mRunCount = 0;
    std::vector<int32_t> mReference;
    int32_t mRefCount = 0;
    // The reference line's changes (valid while mChangesReady), and those of
    // the row last filled.
    std::vector<int32_t> mChanges;
    std::vector<int32_t> mRowChanges;
    bool mChangesReady = false;
    int32_t mRunLimit;
    const FaxCodes::Entry* mWhiteTable;
    const FaxCodes::Entry* mBlackTable;
    const FaxCodes::Entry* mModeTable;

    uint64_t mOutBits = 0;   // the low mOutCount bits are not delivered yet
    int32_t mOutCount = 0;
    unsigned char mStage[256];
    int32_t mStaged = 0;
    bool mTagOneDimensional = true;
    std::vector<unsigned char> mRefLine;
    int32_t mK = 0;
    int32_t mMaxK = 0;
};
