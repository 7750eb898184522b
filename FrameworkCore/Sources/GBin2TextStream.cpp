/*
 * Reads text from a buffered byte stream in code units of one or two bytes. The encoding is either
 * given or found from a UTF-16 or UTF-8 byte order mark, falling back to the platform encoding or
 * ASCII. InitializeEncoding also pre-encodes the delimiter sets used for scanning. The text
 * readers pull fixed-size chunks, scan them unit by unit and unread everything after the stop
 * point, so the source stays just past what was consumed. Raw Read, Unread and rollback go
 * straight to the source.
 */
#include "GBin2TextStream.h"

#include <algorithm>

#include "GASCIIEncoding.h"
#include "GBufferSupport.h"
#include "GBufferedInStream.h"
#include "GPlatformEncoding.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "PSystem.h"

namespace {

// Units per read when skipping and when collecting text; a chunk is this count times mUnitSize
// bytes.
const int32_t cSkipChunkUnits = 20;
const int32_t cTextChunkUnits = 256;
const char16_t cQuote = '"';
const char16_t cApostrophe = '\'';
const char16_t cBackslash = '\\';

bool IsMachineBigEndian()
{
    return PSystem::GetMachineByteOrder() == 1;
}

}  // namespace

// Borrows source, and the caller keeps ownership. The constructor already reads a possible byte
// order mark from the source's current position.
GBin2TextStream::GBin2TextStream(GBufferedInStream& source, GEncoding* encoding)
    : mSource(&source), mOwnsSource(false), mSwapBytes(false), mTwoByteUnits(false), mUnitSize(1)
{
    InitializeEncoding(encoding);
}

// Takes ownership; the destructor deletes source.
GBin2TextStream::GBin2TextStream(GBufferedInStream* source, GEncoding* encoding)
    : mSource(source), mOwnsSource(true), mSwapBytes(false), mTwoByteUnits(false), mUnitSize(1)
{
    InitializeEncoding(encoding);
}

GBin2TextStream::~GBin2TextStream()
{
    if (mOwnsSource)
        delete mSource;
}

// No clone is offered; callers get null.
GInStream* GBin2TextStream::CreateClone() const
{
    return nullptr;
}

int32_t GBin2TextStream::Read(GBuffer& out, int32_t max)
{
    return mSource->Read(out, max);
}

// Does nothing; the source position is not changed.
void GBin2TextStream::Reset() {}

int32_t GBin2TextStream::Unread(int32_t n)
{
    return mSource->Unread(n);
}

void GBin2TextStream::SetRollBackPoint()
{
    mSource->SetRollBackPoint();
}

int32_t GBin2TextStream::RollBack()
{
    return mSource->RollBack();
}

void GBin2TextStream::SetEncoding(GEncoding* encoding)
{
    // With the same encoding nothing happens, so no mark is read again. A different one reads a
    // mark at the current position and rebuilds the delimiter sets.
    if (encoding != mEncoding.Get())
        InitializeEncoding(encoding);
}

bool GBin2TextStream::ReadUTF16Mark()
{
    GBuffer mark;
    const int32_t got = mSource->Read(mark, 2);
    // FF FE marks little-endian UTF-16, so bytes are swapped on big-endian machines; FE FF marks
    // big-endian UTF-16, so they are swapped on the others.
    if (got == 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        mSwapBytes = IsMachineBigEndian();
        return true;
    }
    if (got == 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        mSwapBytes = !IsMachineBigEndian();
        return true;
    }
    // Anything read that was not a mark, even a single byte, is pushed back, so the stream is
    // unchanged when this returns false.
    if (got > 0)
        mSource->Unread(got);
    return false;
}

bool GBin2TextStream::ReadUTF8Mark()
{
    GBuffer mark;
    const int32_t got = mSource->Read(mark, 3);
    if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        return true;
    if (got > 0)
        mSource->Unread(got);
    return false;
}

void GBin2TextStream::InitializeEncoding(GEncoding* encoding)
{
    mSwapBytes = false;
    if (encoding) {
        GBuffer letter;
        // The unit size comes from encoding the ASCII letter A: two bytes means two-byte units,
        // and any other length means one.
        encoding->ConvertFrom(GBuffer("A"), GASCIIEncoding::GetInstance(), letter);
        mUnitSize = letter.GetLength() == 2 ? 2 : 1;
        mEncoding = encoding;
        // With a given two-byte encoding a mark only sets mSwapBytes, and with UTF-8 it is just
        // skipped. Other encodings read no mark.
        if (mUnitSize == 2)
            ReadUTF16Mark();
        else if (encoding == GUTF8Encoding::GetInstance())
            ReadUTF8Mark();
    } else if (ReadUTF16Mark()) {
        // Reached when no encoding was given and a UTF-16 mark was read. Without a mark, a UTF-8
        // mark is tried next, then the fallback.
        mEncoding = GUnicodeEncoding::GetInstance();
        mUnitSize = 2;
    } else {
        mUnitSize = 1;
        if (ReadUTF8Mark()) {
            mEncoding = GUTF8Encoding::GetInstance();
        } else {
            // Before the platform layer has installed its code pages there is
            // no platform encoding; ASCII keeps the stream usable.
            GEncoding* platform = GPlatformEncoding::GetInstance();
            mEncoding = platform ? platform : static_cast<GEncoding*>(GASCIIEncoding::GetInstance());
        }
    }
    // Set before the Encoded calls below, which depend on it.
    mTwoByteUnits = mUnitSize == 2;
    // Delimiters are kept as encoded bytes so they compare unit by unit with raw chunks. In
    // two-byte mode they are always built with the Unicode encoding.
    mWhiteSpace = Encoded(GString(" \t\n\r"));
    mBlanks = Encoded(GString(" \t"));
    mLineEnds = Encoded(GString("\n\r"));
    mQuote = Encoded(GString("\""));
    mCarriageReturn = Encoded(GString("\r"));
    mLineFeed = Encoded(GString("\n"));
}

GBuffer GBin2TextStream::Encoded(const GString& text) const
{
    return text.GetBuffer(mTwoByteUnits ? GUnicodeEncoding::GetInstance() : mEncoding.Get());
}

int32_t GBin2TextStream::ReadChunk(GBuffer& chunk, int32_t bytes)
{
    const int32_t got = mSource->Read(chunk, bytes);
    if (got < 1) {
        chunk.Clear();
        return got;
    }
    // got stays the byte count read from the source, so a caller that unreads got minus the bytes
    // it consumed also gives back a dropped odd byte.
    if (mTwoByteUnits) {
        if (chunk.GetLength() % 2 != 0)
            chunk.SetLength(chunk.GetLength() - 1);
        // Swapped in place so that units compare in machine order.
        if (mSwapBytes)
            GBufferSupport::SwapUnicodeBytes(chunk);
    }
    return got;
}

char16_t GBin2TextStream::UnitAt(const GBuffer& chunk, int32_t i) const
{
    return mTwoByteUnits ? chunk.GetWordAt(i) : char16_t(chunk[i]);
}

bool GBin2TextStream::InSet(const GBuffer& set, char16_t unit) const
{
    const int32_t n = UnitCount(set);
    for (int32_t i = 0; i < n; ++i)
        if (UnitAt(set, i) == unit)
            return true;
    return false;
}

int32_t GBin2TextStream::SkipUnits(const GBuffer& set)
{
    int32_t skipped = 0;
    for (;;) {
        const int32_t got = ReadChunk(mReadChunk, cSkipChunkUnits * mUnitSize);
        // End of data, or any result below 1, ends the skip with the count so far.
        if (got < 1)
            return skipped;
        const int32_t units = UnitCount(mReadChunk);
        for (int32_t i = 0; i < units; ++i)
            if (!InSet(set, UnitAt(mReadChunk, i))) {
                // Unreads from the first unit not in the set to the end of the read. For example,
                // got 40 with unit size 2 and a stop at i 5 gives back 30 bytes and adds 5 to the
                // count.
                mSource->Unread(got - i * mUnitSize);
                return skipped + i;
            }
        skipped += units;
    }
}

int32_t GBin2TextStream::SkipBytes(const unsigned char* set, int32_t n)
{
    // The set is the n raw bytes.
    return SkipUnits(GBuffer(set, n));
}

int32_t GBin2TextStream::SkipWords(const char16_t* set, int32_t n)
{
    // Passed as raw bytes. In one-byte mode each byte of a word is a separate member of the set.
    return SkipUnits(GBuffer(reinterpret_cast<const unsigned char*>(set), 2 * n));
}

int32_t GBin2TextStream::SkipWhitespace(bool lineEndsToo)
{
    // lineEndsToo selects space, tab, CR and LF; otherwise only space and tab.
    return SkipUnits(lineEndsToo ? mWhiteSpace : mBlanks);
}

int32_t GBin2TextStream::SkipChars(const GString& set)
{
    return SkipUnits(Encoded(set));
}

void GBin2TextStream::MakeText(const GBuffer& bytes, GString& out) const
{
    // When AreCompatible rejects the bytes, out is cleared rather than set.
    if (GString::AreCompatible(bytes, mEncoding.Get()))
        out.Set(bytes, mEncoding.Get(), true);
    else
        out.Clear();
}

bool GBin2TextStream::ReadTillTerminator(const GBuffer& terminators, GString& out)
{
    mCollected.Clear();
    // Becomes true after any non-empty read, even when the terminator is the first unit, so an
    // empty line still counts as read.
    bool any = false;
    for (;;) {
        const int32_t got = ReadChunk(mReadChunk, cTextChunkUnits * mUnitSize);
        if (got < 1)
            break;
        any = true;
        const int32_t units = UnitCount(mReadChunk);
        int32_t i = 0;
        while (i < units && !InSet(terminators, UnitAt(mReadChunk, i)))
            ++i;
        // Only the units before the terminator are kept. The terminator and the rest of the chunk
        // are unread, so the terminator is the next thing read.
        mCollected.AppendByteArray(mReadChunk.GetPtr(), i * mUnitSize);
        if (i < units) {
            mSource->Unread(got - i * mUnitSize);
            break;
        }
    }
    MakeText(mCollected, out);
    return any;
}

bool GBin2TextStream::ReadTillTerminator(const GString& terminators, GString& out)
{
    return ReadTillTerminator(Encoded(terminators), out);
}

bool GBin2TextStream::ReadString(GString& out)
{
    SkipWhitespace(true);
    // Skips leading white space, line ends included. The word stops at the next white space, which
    // stays unread.
    return ReadTillTerminator(mWhiteSpace, out);
}

bool GBin2TextStream::ReadLine(GString& out)
{
    // ReadTillTerminator leaves the line end unread, and it is consumed next. After a CR, a
    // following LF is taken too, so CR LF counts as one line end; any other unit is unread for the
    // next line.
    bool any = ReadTillTerminator(mLineEnds, out);
    GBuffer unit;
    if (ReadChunk(unit, mUnitSize) < 1)
        return any;
    // Reaching a line end counts as reading, even with no text before it.
    any = true;
    if (UnitCount(unit) == 1 && InSet(mCarriageReturn, UnitAt(unit, 0))) {
        const int32_t got = ReadChunk(unit, mUnitSize);
        if (got > 0 && !(UnitCount(unit) == 1 && InSet(mLineFeed, UnitAt(unit, 0))))
            mSource->Unread(got);
    }
    return any;
}

int32_t GBin2TextStream::Read(int32_t n, GString& out)
{
    // Converts n units to bytes, capped so the int32 cast cannot overflow. For example, n of
    // 1,500,000,000 with two-byte units gives 3,000,000,000, which is cut to 2,147,483,647.
    const int64_t bytes = std::min<int64_t>(int64_t(n) * mUnitSize, 0x7FFFFFFF);
    // Returns -1 when there is no data. Otherwise it returns the unit count actually read, which
    // may be below n.
    if (ReadChunk(mReadChunk, int32_t(bytes)) < 1)
        return -1;
    out.Set(mReadChunk, mEncoding.Get(), true);
    return UnitCount(mReadChunk);
}

void GBin2TextStream::AppendLineEnd(GBuffer& collected) const
{
    // The line end bytes follow the platform flags, so an n escape may become CR, LF or CR LF.
    if (GBufferSupport::sLineEndingNeedsCR)
        collected.AppendByteArray(mCarriageReturn.GetPtr(), mCarriageReturn.GetLength());
    if (GBufferSupport::sLineEndingNeedsLF)
        collected.AppendByteArray(mLineFeed.GetPtr(), mLineFeed.GetLength());
}

bool GBin2TextStream::ReadQuotedString(GString& out)
{
    out.Clear();
    GBuffer unit;
    const int32_t first = ReadChunk(unit, mUnitSize);
    if (first < 1)
        return false;
    // When the first unit is not an opening quote, that unit is pushed back and nothing is
    // consumed.
    if (!(UnitCount(unit) == 1 && UnitAt(unit, 0) == cQuote)) {
        mSource->Unread(first);
        return false;
    }
    mCollected.Clear();
    // Two-byte mode appends the whole unit; one-byte mode appends its low byte.
    const auto append = [this](char16_t u) {
        if (mTwoByteUnits)
            mCollected += u;
        else
            mCollected += static_cast<unsigned char>(u);
    };
    // In a double-byte code page the second byte of a character can be 0x5C
    // or any other ASCII value; it is part of the character, never an escape.
    const GEncoding* encoding = mEncoding.Get();
    // Applies only in one-byte mode: a lead byte marks the next unit as its trail byte.
    const auto startsPair = [&](char16_t u) { return !mTwoByteUnits && encoding->IsLeadByte((unsigned char)u); };
    bool closed = false;
    bool escaping = false;
    bool trailByte = false;
    while (!closed) {
        // The escape and trail-byte states carry across chunks, so a pair split between two reads
        // is still handled.
        const int32_t got = ReadChunk(mReadChunk, cTextChunkUnits * mUnitSize);
        if (got < 1)
            break;
        const int32_t units = UnitCount(mReadChunk);
        for (int32_t i = 0; i < units; ++i) {
            const char16_t u = UnitAt(mReadChunk, i);
            // A trail byte is copied without any escape or quote checks.
            if (trailByte) {
                trailByte = false;
                append(u);
            } else if (escaping) {
                escaping = false;
                // After a backslash, a quote, apostrophe or backslash gives itself, t gives a tab
                // and n the platform line end. Any other unit is kept with its backslash, so
                // backslash x stays as two units.
                if (u == cQuote || u == cApostrophe || u == cBackslash) {
                    append(u);
                } else if (u == 't') {
                    append('\t');
                } else if (u == 'n') {
                    AppendLineEnd(mCollected);
                } else {
                    append(cBackslash);
                    append(u);
                    // A lead byte after a backslash still protects its trail byte.
                    trailByte = startsPair(u);
                }
            } else if (u == cQuote) {
                // At the closing quote, the rest of the chunk is unread. The quote itself is
                // consumed but not copied.
                mSource->Unread(got - (i + 1) * mUnitSize);
                closed = true;
                break;
            } else if (u == cBackslash) {
                escaping = true;
            } else {
                append(u);
                trailByte = startsPair(u);
            }
        }
    }
    // A backslash at the very end of the data stays.
    if (escaping)
        append(cBackslash);
    // Set even when no closing quote was found, so out holds the text up to the end of data while
    // the result is false.
    out.Set(mCollected, mEncoding.Get(), true);
    return closed;
}
