#include "GFaxCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "FaxCodes.h"
#include "GSimpleException.h"

namespace {

const int32_t cTIFFProblem = 2458;

inline int Pixel(const unsigned char* row, int32_t x)
{
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// The first x >= from whose pixel is not `colour`, or width. Whole bytes of
// the colour are passed at once.
int32_t NextOther(const unsigned char* row, int32_t x, int32_t width, int colour)
{
    while (x < width && (x & 7)) {
        if (Pixel(row, x) != colour)
            return x;
        ++x;
    }
    const unsigned char same = colour ? 0xFF : 0x00;
    while (x + 8 <= width && row[x >> 3] == same)
        x += 8;
    for (; x < width; ++x)
        if (Pixel(row, x) != colour)
            return x;
    return width;
}

// The first x >= from where the row's colour changes (the pixel before the
// first is white), or width.
int32_t NextChange(const unsigned char* row, int32_t from, int32_t width)
{
    return NextOther(row, from, width, from == 0 ? 0 : Pixel(row, from - 1));
}

// Sets pixels [x, end) black.
void SetBlack(unsigned char* row, int32_t x, int32_t end)
{
    for (; x < end && (x & 7); ++x)
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    if (end - x >= 8) {
        std::memset(row + (x >> 3), 0xFF, size_t((end - x) >> 3));
        x += (end - x) & ~7;
    }
    for (; x < end; ++x)
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// A code word as bits in the low end of a number.
struct Packed {
    uint32_t code = 0;
    int32_t length = 0;
};

Packed Pack(const char* bits)
{
    Packed p;
    for (const char* b = bits; *b; ++b, ++p.length)
        p.code = (p.code << 1) | uint32_t(*b == '1');
    return p;
}

// The run codes of one colour by run: terminating codes 0 to 63, make-up
// codes by run / 64 (1 to 40).
struct RunCodes {
    Packed terminating[64];
    Packed makeUp[41];
};

const RunCodes& CodesOf(bool white)
{
    static const std::array<RunCodes, 2> tables = [] {
        std::array<RunCodes, 2> t;
        for (int colour = 0; colour < 2; ++colour) {
            const FaxCodes::Code* codes = colour ? FaxCodes::cWhite : FaxCodes::cBlack;
            const int32_t count = colour ? FaxCodes::cWhiteCount : FaxCodes::cBlackCount;
            const auto put = [&](const FaxCodes::Code& c) {
                if (c.value < 64)
                    t[size_t(colour)].terminating[c.value] = Pack(c.bits);
                else
                    t[size_t(colour)].makeUp[c.value / 64] = Pack(c.bits);
            };
            for (int32_t i = 0; i < count; ++i)
                put(codes[i]);
            for (int32_t i = 0; i < FaxCodes::cExtendedMakeUpCount; ++i)
                put(FaxCodes::cExtendedMakeUp[i]);
        }
        return t;
    }();
    return tables[white ? 1 : 0];
}

}  // namespace

GFaxCodec::GFaxCodec(Scheme scheme, int32_t mode, int32_t groupOptions, int32_t columns)
    : mScheme(scheme), mMode(mode), mOptions(groupOptions), mColumns(columns),
      mRowBytes((columns + 7) / 8)
{
    if (columns < 1 || columns > (1 << 28))
        throw GSimpleException(cTIFFProblem);
    const bool reference = scheme == eGroup4 || (scheme == eGroup3 && (groupOptions & eTwoDimensional));
    // The run block of the codec: 2n + 3 entries, more with a reference line.
    const int64_t n = reference ? (int64_t(columns) * 2 + 31) / 32 * 32 : columns;
    mRunLimit = int32_t(2 * n + 3);
    mRuns.reserve(size_t(std::min<int64_t>(mRunLimit, 1 << 16)));
}

[[noreturn]] void GFaxCodec::BadCode()
{
    throw GSimpleException(cTIFFProblem);
}

// ---------------------------------------------------------------------------
// Decoding

void GFaxCodec::SetRawData(const unsigned char* data, int32_t count)
{
    mRaw = data;
    mRawLeft = count;
}

void GFaxCodec::PreDecode()
{
    mConsumed = 0;
    mBits = 0;
    mAvailable = 0;
    mEolCount = 0;
    mReference.assign(1, mColumns);
}

bool GFaxCodec::Need(int32_t n)
{
    while (mAvailable < n && mRawLeft > 0) {
        mBits = (mBits << 8) | *mRaw++;
        --mRawLeft;
        ++mConsumed;
        mAvailable += 8;
    }
    if (mAvailable >= n)
        return true;
    if (mAvailable == 0)
        return false;
    // The data ends inside a code: the missing bits read as 0.
    mBits <<= (n - mAvailable);
    mAvailable = n;
    return true;
}

GFaxCodec::Saved GFaxCodec::Save() const
{
    return Saved{mRaw, mRawLeft, mBits, mAvailable, mEolCount};
}

void GFaxCodec::Restore(const Saved& s)
{
    mRaw = s.raw;
    mRawLeft = s.rawLeft;
    mBits = s.bits;
    mAvailable = s.available;
    mEolCount = s.eolCount;
}

bool GFaxCodec::OnlyFillLeft() const
{
    // Zero bits, and 1 bits only where at least eleven zeros come before
    // (an end-of-line code), or as the tag bit that follows an end-of-line
    // code in two-dimensional Group 3 data.
    const bool tagged = mScheme == eGroup3 && (mOptions & eTwoDimensional);
    int32_t zeros = 0;
    bool tagNext = false;
    const auto bit = [&](int b) {
        if (tagNext) {
            tagNext = false;
            zeros = 0;
            return true;
        }
        if (b == 0) {
            ++zeros;
            return true;
        }
        const bool ok = zeros >= 11;
        zeros = 0;
        tagNext = tagged;
        return ok;
    };
    for (int32_t i = mAvailable - 1; i >= 0; --i)
        if (!bit(int((mBits >> i) & 1)))
            return false;
    for (int32_t i = 0; i < mRawLeft; ++i)
        for (int b = 7; b >= 0; --b)
            if (!bit((mRaw[i] >> b) & 1))
                return false;
    return true;
}

bool GFaxCodec::Synchronise()
{
    if (mEolCount == 0) {
        for (;;) {
            if (!Need(11))
                return false;
            if (Peek(11) == 0)
                break;
            Drop(1);
        }
    }
    for (;;) {
        if (!Need(8))
            return false;
        if (Peek(8) != 0)
            break;
        Drop(8);
    }
    for (;;) {
        if (!Need(1))
            return false;
        const uint32_t b = Peek(1);
        Drop(1);
        if (b)
            break;
    }
    mEolCount = 0;
    return true;
}

void GFaxCodec::AlignToByte()
{
    mAvailable -= mAvailable % 8;
}

void GFaxCodec::Record(int32_t run)
{
    // A damaged row may not write past the codec's run block.
    if (int32_t(mRuns.size()) >= mRunLimit)
        BadCode();
    mRuns.push_back(run);
}

void GFaxCodec::CleanUp()
{
    int64_t sum = 0;
    for (int32_t r : mRuns)
        sum += r;
    while (!mRuns.empty() && sum > mColumns) {
        sum -= mRuns.back();
        mRuns.pop_back();
    }
    if (sum < 0)
        sum = 0;
    if (mRuns.empty()) {
        mRuns.push_back(mColumns);
        return;
    }
    if (sum < mColumns) {
        if (mRuns.size() % 2 == 1)
            mRuns.push_back(0);
        mRuns.push_back(int32_t(mColumns - sum));
    }
}

void GFaxCodec::Fill(unsigned char* row) const
{
    std::memset(row, 0, size_t(mRowBytes));
    int32_t x = 0;
    bool black = false;
    for (int32_t r : mRuns) {
        const int32_t end = std::min<int64_t>(int64_t(x) + std::max(r, 0), mColumns);
        if (black)
            SetBlack(row, x, end);
        x = end;
        black = !black;
    }
}

int GFaxCodec::Finish(unsigned char* row, int result)
{
    CleanUp();
    Fill(row);
    return result;
}

int GFaxCodec::DecodeRow(unsigned char* row)
{
    switch (mScheme) {
    case eGroup4:
        return Decode4(row);
    case eModifiedHuffman:
        return DecodeRLE(row);
    default:
        return (mOptions & eTwoDimensional) ? Decode2D(row) : Decode1D(row);
    }
}

// Reads one run of a colour (make-up codes, then a terminating code). False
// when the row stops here, with the reason in `stop`.
bool GFaxCodec::ReadRun(bool white, int32_t& run, Expansion& stop, bool twoDimensionalStream)
{
    const FaxCodes::Entry* table = white ? FaxCodes::WhiteTable() : FaxCodes::BlackTable();
    const int32_t bits = white ? FaxCodes::cWhiteBits : FaxCodes::cBlackBits;
    run = 0;
    for (;;) {
        if (!Need(bits)) {
            stop = ePremature;
            return false;
        }
        const FaxCodes::Entry e = table[Peek(bits)];
        switch (e.kind) {
        case FaxCodes::eTerminating:
            Drop(e.length);
            run += e.value;
            return true;
        case FaxCodes::eMakeUp:
            Drop(e.length);
            run += e.value;
            if (run > mColumns + 2560)
                BadCode();
            break;
        case FaxCodes::eEndOfLine:
            Drop(e.length);
            if (mMode & eNoEndOfData) {
                mEolCount = 1;
                stop = eEndedByEOL;
                return false;
            }
            if (twoDimensionalStream) {
                stop = EndOfLineIn2DStream(!mRuns.empty() || run > 0 || mA0 > 0);
                if (stop != eRestart)
                    return false;
                // A fresh row: the caller starts again.
                return false;
            }
            // One-dimensional: the code's last bit goes, whatever it is.
            if (Need(1))
                Drop(1);
            if (++mEolCount == 6) {
                stop = eMark;
                return false;
            }
            break;
        default:
            BadCode();
        }
    }
}

GFaxCodec::Expansion GFaxCodec::EndOfLineIn2DStream(bool rowBegun)
{
    if (!Need(1) || Peek(1) != 1)
        BadCode();
    if (mMode & eNoEndOfLine)
        Drop(1);
    ++mEolCount;
    if (mEolCount == ((mMode & eNoEndOfLine) ? 6 : 5))
        return eMark;
    if (rowBegun)
        return ePremature;
    if (!(mMode & eNoEndOfLine))
        Drop(1);
    return eRestart;
}

GFaxCodec::Expansion GFaxCodec::Expand1D(bool twoDimensionalStream)
{
    bool white = true;
    mA0 = 0;
    while (mA0 < mColumns) {
        int32_t run = 0;
        Expansion stop = eComplete;
        if (!ReadRun(white, run, stop, twoDimensionalStream)) {
            if (run > 0)
                Record(run);
            return stop;
        }
        Record(run);
        mA0 += run;
        if (!white && mRuns.size() >= 2 && mRuns[mRuns.size() - 1] == 0 && mRuns[mRuns.size() - 2] == 0) {
            mRuns.pop_back();
            mRuns.pop_back();
        }
        white = !white;
    }
    return eComplete;
}

GFaxCodec::Expansion GFaxCodec::Expand2D(bool groupFour)
{
    // The reference line's changing elements, then the width twice.
    std::vector<int32_t>& changes = mChanges;
    changes.clear();
    int64_t at = 0;
    for (int32_t r : mReference) {
        at = std::min<int64_t>(at + r, mColumns);
        changes.push_back(int32_t(at));
    }
    // Sentinels: a b1 of either colour and its b2 always exist.
    changes.insert(changes.end(), 3, mColumns);
    int32_t a0 = -1;
    int32_t last = 0;  // the last change recorded
    bool white = true;
    size_t bi = 0;
    mA0 = 0;
    const auto change = [&](int32_t x) {
        Record(x - last);
        last = x;
    };
    while (a0 < mColumns) {
        // b1: the first change on the reference line right of a0 to the
        // colour opposite a0's (even indexes are changes to black).
        while (bi > 0 && changes[bi - 1] > a0)
            --bi;
        while (changes[bi] <= a0 || (bi % 2 == 0) != white)
            ++bi;
        const int32_t b1 = changes[bi];
        const int32_t b2 = changes[bi + 1];
        if (!Need(FaxCodes::cModeBits)) {
            mA0 = std::max(a0, 0);
            return ePremature;
        }
        const FaxCodes::Entry e = FaxCodes::ModeTable()[Peek(FaxCodes::cModeBits)];
        if (e.kind == FaxCodes::eEndOfLine) {
            Drop(7);
            if (!Need(4)) {
                mA0 = std::max(a0, 0);
                return ePremature;
            }
            if (mMode & eNoEndOfData) {
                // The rest of the row is one run; the code's other zeros go.
                if (Peek(4) != 0)
                    BadCode();
                Drop(4);
                if (last < mColumns)
                    change(mColumns);
                mEolCount = 1;
                return eEndedByEOL;
            }
            if (Peek(4) != 0)
                BadCode();
            Drop(4);
            if (groupFour) {
                if (Need(1))
                    Drop(1);
                if (++mEolCount == 2)
                    return eMark;
                continue;
            }
            const Expansion stop = EndOfLineIn2DStream(a0 > 0 || !mRuns.empty());
            mA0 = std::max(a0, 0);
            return stop;
        }
        if (e.kind != FaxCodes::eModeCode)
            BadCode();
        Drop(e.length);
        const int32_t start = std::max(a0, 0);
        switch (e.value) {
        case FaxCodes::ePass:
            a0 = b2;
            break;
        case FaxCodes::eHorizontal: {
            int32_t run1 = 0, run2 = 0;
            Expansion stop = eComplete;
            if (!ReadRun(white, run1, stop, !groupFour) || !ReadRun(!white, run2, stop, !groupFour)) {
                mA0 = start;
                return stop == eRestart ? ePremature : stop;
            }
            const int64_t a1 = int64_t(start) + run1, a2 = a1 + run2;
            if (a2 > int64_t(mColumns) + 2560)
                BadCode();
            change(int32_t(a1));
            change(int32_t(a2));
            a0 = int32_t(a2);
            break;
        }
        case FaxCodes::eExtension:
            // Uncompressed mode: the rest of the row is one run.
            if (last < mColumns)
                change(mColumns);
            BadCode();
        default: {
            static const int32_t cDelta[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
            const int32_t a1 = b1 + cDelta[e.value];
            if (a1 < start || a1 > mColumns)
                BadCode();
            change(a1);
            a0 = a1;
            white = !white;
            break;
        }
        }
        mA0 = std::max(a0, 0);
    }
    if (last < a0) {
        // A pass took a0 to the end of the row: the run it passed over is
        // still open, and only a V0 at the end closes it.
        change(mColumns);
        if (!Need(1))
            return ePremature;
        if (Peek(1) != 1)
            BadCode();
        Drop(1);
    }
    return eComplete;
}

void GFaxCodec::SwapReference()
{
    // The current runs, with an imaginary change after the last, become the
    // reference for the next row.
    mReference.swap(mRuns);
    mReference.push_back(0);
}

int GFaxCodec::Decode1D(unsigned char* row)
{
    const Saved saved = Save();
    mRuns.clear();
    mA0 = 0;
    if (!(mMode & eNoEndOfLine) && !Synchronise())
        return Finish(row, eRowDamaged);
    if (mOptions & eFillBits)
        AlignToByte();
    const Expansion e = Expand1D(false);
    if (e == eMark) {
        Restore(saved);
        return eEndOfData;
    }
    if (mEolCount > 1)
        mEolCount = 1;
    return Finish(row, e == eComplete ? eRowDecoded : eRowDamaged);
}

int GFaxCodec::Decode2D(unsigned char* row)
{
    const Saved saved = Save();
    mRuns.clear();
    mA0 = 0;
    if (!(mMode & eNoEndOfLine) && !Synchronise())
        return Finish(row, eRowDamaged);
    if (mOptions & eFillBits)
        AlignToByte();
    for (;;) {
        bool oneDimensional;
        if ((mMode & eNoEndOfLine) && Need(12) && Peek(12) == 1) {
            oneDimensional = true;
        } else {
            if (!Need(1))
                return Finish(row, eRowDamaged);
            oneDimensional = Peek(1) == 1;
            Drop(1);
        }
        mRuns.clear();
        const Expansion e = oneDimensional ? Expand1D(true) : Expand2D(false);
        if (e == eRestart)
            continue;
        if (e == eMark) {
            Restore(saved);
            return eEndOfData;
        }
        const int result = e == eComplete ? eRowDecoded : eRowDamaged;
        Finish(row, result);
        // A failed row is never the reference.
        if (result == eRowDecoded)
            SwapReference();
        return result;
    }
}

int GFaxCodec::Decode4(unsigned char* row)
{
    const Saved saved = Save();
    mRuns.clear();
    mA0 = 0;
    if (!(mMode & eNoEndOfLine) && !Synchronise())
        return Finish(row, eRowDamaged);
    if (mOptions & eFillBits)
        AlignToByte();
    const Expansion e = Expand2D(true);
    if (e == eMark) {
        Restore(saved);
        return eEndOfData;
    }
    if (e == eEndedByEOL || mEolCount != 0) {
        Finish(row, eRowDamaged);
        for (int32_t i = 0; i < 13 && Need(1); ++i)
            Drop(1);
        return eRowDamaged;
    }
    const int result = e == eComplete ? eRowDecoded : eRowDamaged;
    Finish(row, result);
    if (result == eRowDecoded)
        SwapReference();
    return result;
}

int GFaxCodec::DecodeRLE(unsigned char* row)
{
    mRuns.clear();
    const Expansion e = Expand1D(false);
    // The next row starts on a byte, or a 16-bit word, of the data.
    AlignToByte();
    if ((mMode & eWordAligned) && (mConsumed - mAvailable / 8) % 2 == 1 && Need(8))
        Drop(8);
    return Finish(row, e == eComplete ? eRowDecoded : eRowDamaged);
}

// ---------------------------------------------------------------------------
// Encoding

void GFaxCodec::PreEncode()
{
    mOutByte = 0;
    mFreeBits = 8;
    mTagOneDimensional = true;
    mRefLine.assign(size_t(mRowBytes), 0);
}

void GFaxCodec::SetFax2DPeriod(int32_t k)
{
    if (mOptions & eTwoDimensional) {
        mMaxK = k;
        mK = k - 1;
    } else {
        mMaxK = 0;
        mK = 0;
    }
}

void GFaxCodec::PutBits(uint32_t code, int32_t length, GBuffer& out)
{
    while (length > 0) {
        const int32_t take = std::min(length, mFreeBits);
        const uint32_t part = (code >> (length - take)) & ((1u << take) - 1);
        mOutByte |= part << (mFreeBits - take);
        mFreeBits -= take;
        length -= take;
        if (mFreeBits == 0) {
            out += static_cast<unsigned char>(mOutByte);
            mOutByte = 0;
            mFreeBits = 8;
        }
    }
}

void GFaxCodec::FlushByte(GBuffer& out)
{
    if (mFreeBits != 8) {
        out += static_cast<unsigned char>(mOutByte);
        mOutByte = 0;
        mFreeBits = 8;
    }
}

void GFaxCodec::PutEndOfLine(GBuffer& out, bool withTag, bool tagOneDimensional)
{
    // With fill bits the code ends on a byte boundary.
    if (mOptions & eFillBits)
        PutBits(0, (mFreeBits - 4 + 8) % 8, out);
    PutBits(0x001, 12, out);  // 000000000001
    if (withTag)
        PutBits(tagOneDimensional ? 1 : 0, 1, out);
}

void GFaxCodec::PutRun(int32_t run, bool white, GBuffer& out)
{
    const RunCodes& codes = CodesOf(white);
    while (run >= 2624) {
        PutBits(codes.makeUp[40].code, codes.makeUp[40].length, out);
        run -= 2560;
    }
    if (run >= 64) {
        const Packed& makeUp = codes.makeUp[run / 64];
        PutBits(makeUp.code, makeUp.length, out);
        run %= 64;
    }
    PutBits(codes.terminating[run].code, codes.terminating[run].length, out);
}

void GFaxCodec::Encode1D(const unsigned char* row, GBuffer& out)
{
    // Runs alternate from white: a row that starts black starts with a white
    // run of 0.
    int32_t x = 0;
    int colour = 0;
    while (x < mColumns) {
        const int32_t end = NextOther(row, x, mColumns, colour);
        PutRun(end - x, colour == 0, out);
        x = end;
        colour = 1 - colour;
    }
}

void GFaxCodec::Encode2D(const unsigned char* row, GBuffer& out)
{
    const unsigned char* ref = mRefLine.data();
    int32_t a0 = -1;
    int colour = 0;  // of a0
    while (a0 < mColumns) {
        const int32_t from = a0 + 1;
        const int32_t a1 = NextChange(row, from, mColumns);
        int32_t b1 = NextChange(ref, from, mColumns);
        if (b1 < mColumns && Pixel(ref, b1) == colour)
            b1 = NextChange(ref, b1 + 1, mColumns);
        const int32_t b2 = b1 < mColumns ? NextChange(ref, b1 + 1, mColumns) : mColumns;
        if (b2 < a1) {
            PutBits(0x1, 4, out);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            // VL3, VL2, VL1, V0, VR1, VR2, VR3
            static const Packed cVertical[] = {{0x02, 7}, {0x02, 6}, {0x2, 3}, {0x1, 1}, {0x3, 3}, {0x03, 6}, {0x03, 7}};
            PutBits(cVertical[a1 - b1 + 3].code, cVertical[a1 - b1 + 3].length, out);
            a0 = a1;
            colour = 1 - colour;
        } else {
            const int32_t a2 = a1 < mColumns ? NextChange(row, a1 + 1, mColumns) : mColumns;
            const int32_t start = std::max(a0, 0);
            PutBits(0x1, 3, out);
            PutRun(a1 - start, colour == 0, out);
            PutRun(a2 - a1, colour != 0, out);
            a0 = a2;
        }
    }
}

void GFaxCodec::EncodeRow(const unsigned char* row, GBuffer& out)
{
    const bool twoD = mScheme == eGroup3 && (mOptions & eTwoDimensional);
    if (mScheme == eGroup4) {
        if (!(mMode & eNoEndOfLine))
            PutEndOfLine(out, false, false);
        else if (mOptions & eFillBits)
            FlushByte(out);
        Encode2D(row, out);
        std::memcpy(mRefLine.data(), row, size_t(mRowBytes));
        return;
    }
    if (!(mMode & eNoEndOfLine)) {
        PutEndOfLine(out, twoD, mTagOneDimensional);
    } else {
        if (mOptions & eFillBits)
            FlushByte(out);
        if (twoD)
            PutBits(mTagOneDimensional ? 1 : 0, 1, out);
    }
    if (!twoD) {
        Encode1D(row, out);
        return;
    }
    if (mTagOneDimensional) {
        Encode1D(row, out);
        mTagOneDimensional = false;
    } else {
        Encode2D(row, out);
        --mK;
    }
    if (mK == 0) {
        mTagOneDimensional = true;
        mK = mMaxK - 1;
    } else {
        std::memcpy(mRefLine.data(), row, size_t(mRowBytes));
    }
}

void GFaxCodec::PostEncode(GBuffer& out)
{
    const bool twoD = mScheme == eGroup3 && (mOptions & eTwoDimensional);
    if (!(mMode & eNoEndOfLine))
        PutEndOfLine(out, twoD, true);
    else if (mOptions & eFillBits)
        FlushByte(out);
    if (!(mMode & eNoEndOfData)) {
        if (twoD)
            mOptions &= ~eFillBits;
        int32_t more;
        if (mScheme == eGroup4)
            more = (mMode & eNoEndOfLine) ? 2 : 1;
        else
            more = (mMode & eNoEndOfLine) ? 6 : 5;
        for (int32_t i = 0; i < more; ++i)
            PutEndOfLine(out, twoD, true);
    }
    FlushByte(out);
}
