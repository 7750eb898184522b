#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"
#include "GSharedObject.h"

class GBufferedInStream;
class GEncoding;
class GString;

// Reads text in one encoding from a byte stream that can step back: words,
// lines, text up to a terminator and quoted strings with backslash escapes.
// Without a given encoding it is told by a byte-order mark (UTF-16 of either
// byte order, UTF-8), else the platform's code page is taken. It never holds
// more than one chunk (at most 512 bytes) of its own and gives back what it
// over-read with the source's Unread, so a buffering decorator under it needs a
// buffer of 512 bytes or more.
//
// As a GInStream it passes the raw bytes through; it can be neither cloned
// (null) nor reset (nothing happens). The reference form borrows the source,
// the pointer form owns it. Not copyable.
class GBin2TextStream : public GInStream {
public:
    GBin2TextStream(GBufferedInStream& source, GEncoding* encoding);
    GBin2TextStream(GBufferedInStream* source, GEncoding* encoding);
    ~GBin2TextStream() override;
    GBin2TextStream(const GBin2TextStream&) = delete;
    GBin2TextStream& operator=(const GBin2TextStream&) = delete;

    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;
    // The source's look-back.
    virtual int32_t Unread(int32_t n);
    virtual void SetRollBackPoint();
    virtual int32_t RollBack();

    GEncoding* GetEncoding() const { return mEncoding.Get(); }
    // A different encoding is set up at the current position, byte-order mark
    // included; null asks for detection.
    void SetEncoding(GEncoding* encoding);

    // n units as a string; the number of units read, or -1 at the end (out is
    // then left alone). An odd last byte of UTF-16 text is dropped.
    int32_t Read(int32_t n, GString& out);
    // Skips spaces and tabs, and line ends too when asked; returns the units
    // skipped.
    int32_t SkipWhitespace(bool lineEndsToo);
    int32_t SkipChars(const GString& set);
    // Skips white space, line ends included, then reads up to the next white
    // space; false at the end.
    bool ReadString(GString& out);
    // Reads up to a line end and consumes it (LF, CR or CR LF); true when a
    // line, possibly empty, was read.
    bool ReadLine(GString& out);
    // Up to, not including, the first of the terminators, which stays in the
    // stream; true when any byte could be read.
    bool ReadTillTerminator(const GString& terminators, GString& out);
    // A double-quoted string with the escapes \" \' \\ \t and \n (the platform
    // line end); any other escaped character keeps its backslash. False when
    // no quote starts here (nothing is consumed) or the data ends before the
    // closing quote (what was read is still delivered).
    bool ReadQuotedString(GString& out);

protected:
    void InitializeEncoding(GEncoding* encoding);
    int32_t SkipBytes(const unsigned char* set, int32_t n);
    int32_t SkipWords(const char16_t* set, int32_t n);
    bool ReadTillTerminator(const GBuffer& terminators, GString& out);

private:
    // Reads up to `bytes` bytes as whole units in machine order; returns what
    // the source delivered (odd byte included), below 1 at the end.
    int32_t ReadChunk(GBuffer& chunk, int32_t bytes);
    int32_t UnitCount(const GBuffer& chunk) const { return chunk.GetLength() / mUnitSize; }
    char16_t UnitAt(const GBuffer& chunk, int32_t i) const;
    bool InSet(const GBuffer& set, char16_t unit) const;
    // Skips units of the encoded set.
    int32_t SkipUnits(const GBuffer& set);
    // A set of characters in the stream's own form.
    GBuffer Encoded(const GString& text) const;
    // Consume a byte-order mark when one is there.
    bool ReadUTF16Mark();
    bool ReadUTF8Mark();
    // The text of collected bytes, or an empty one when they are no valid text.
    void MakeText(const GBuffer& bytes, GString& out) const;
    void AppendLineEnd(GBuffer& collected) const;

    GBuffer mWhiteSpace;
    GBuffer mBlanks;
    GBuffer mLineEnds;
    GBuffer mQuote;
    GBuffer mCarriageReturn;
    GBuffer mLineFeed;
    GBuffer mReadChunk;
    GBuffer mCollected;
    GBufferedInStream* mSource;
    bool mOwnsSource;
    GSharedObject<GEncoding> mEncoding;
    bool mSwapBytes;
    bool mTwoByteUnits;
    int32_t mUnitSize;
};
