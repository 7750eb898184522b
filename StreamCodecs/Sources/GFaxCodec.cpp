#include "GFaxCodec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "BilevelRow.h"
#include "FaxCodes.h"
#include "GSimpleException.h"

namespace {

using BilevelRow::NextChange;
using BilevelRow::NextOther;
using BilevelRow::Pixel;

const int32_t cTIFFProblem = 2458;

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
      mRowBytes((columns + 7) / 8), mWhiteTable(FaxCodes::WhiteTable()), mBlackTable(FaxCodes::BlackTable()),
      mModeTable(FaxCodes::ModeTable())
{
    if (columns < 1 || columns > (1 << 28))
        throw GSimpleException(cTIFFProblem);
    const bool reference = scheme == eGroup4 || (scheme == eGroup3 && (groupOptions & eTwoDimensional));
    // The run block of the codec: 2n + 3 entries, more with a reference line.
    const int64_t n = reference ? (int64_t(columns) * 2 + 31) / 32 * 32 : columns;
    mRunLimit = int32_t(2 * n + 3);
    mRuns.resize(size_t(std::min<int64_t>(mRunLimit, 1 << 16)));
}

[[noreturn]] void GFaxCodec::BadCode()
{
    throw GSimpleException(cTIFFProblem);
}

// ---------------------------------------------------------------------------
// Decoding

void GFaxCodec::SetRawData(const unsigned char* data, int32_t count)
{
    mIn.raw = data;
    mIn.rawLeft = count;
}

void GFaxCodec::PreDecode()
{
    mIn.consumed = 0;
    mIn.bits = 0;
    mIn.available = 0;
    mIn.padding = 0;
    mEolCount = 0;
    if (mReference.empty())
        mReference.resize(1);
    mReference[0] = mColumns;
    mRefCount = 1;
    mChangesReady = false;
}

GFaxCodec::Saved GFaxCodec::Save() const
{
    return Saved{mIn.raw, mIn.rawLeft, mIn.bits, mIn.available, mIn.padding, mEolCount};
}

void GFaxCodec::Restore(const Saved& s)
{
    mIn.raw = s.raw;
    mIn.rawLeft = s.rawLeft;
    mIn.bits = s.bits;
    mIn.available = s.available;
    mIn.padding = s.padding;
    mEolCount = s.eolCount;
}

bool GFaxCodec::OnlyFillLeft() const
{
    // Zero bits, and 1 bits only where at least eleven zeros come before
    // (an end-of-line code), or as the tag bit that follows an end-of-line
    // code in two-dimensional Group 3 data.
    // Rows on bytes without end-of-line codes: the fill ends with the current
    // byte, and a code after it (the mark's) starts on a byte, so the fill's
    // zeros never count towards it. A row starts with fewer than eleven zeros.
    const bool tagged = mScheme == eGroup3 && (mOptions & eTwoDimensional);
    int32_t restOfByte = (mMode & eNoEndOfLine) && (mOptions & eFillBits) ? mIn.DataBits() % 8 : 0;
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
    for (int32_t i = mIn.available - 1; i >= 0; --i) {
        if (!bit(int((mIn.bits >> i) & 1)))
            return false;
        if (restOfByte > 0 && --restOfByte == 0)
            zeros = 0;
    }
    for (int32_t i = 0; i < mIn.rawLeft; ++i)
        for (int b = 7; b >= 0; --b)
            if (!bit((mIn.raw[i] >> b) & 1))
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
    // The data's bits end on a byte: what is left of the current byte is the
    // data bits' remainder, counted above any zeros put after the end. With
    // no data bit left, nothing but those zeros remains to skip.
    const int32_t data = mIn.DataBits();
    if (data == 0) {
        mIn.available = 0;
        mIn.padding = 0;
        return;
    }
    mIn.available -= data % 8;
}

void GFaxCodec::GrowRuns()
{
    // A damaged row may not write past the codec's run block.
    if (mRunCount >= mRunLimit)
        BadCode();
    const size_t want = size_t(std::min<int64_t>(int64_t(mRunCount) * 2 + 64, mRunLimit));
    if (mRuns.size() < want)
        mRuns.resize(want);
}

void GFaxCodec::CleanUp()
{
    const int32_t* runs = mRuns.data();
    int64_t sum = 0;
    for (int32_t i = 0; i < mRunCount; ++i)
        sum += runs[i];
    while (mRunCount > 0 && sum > mColumns)
        sum -= runs[--mRunCount];
    if (sum < 0)
        sum = 0;
    // The padding may take the block past its limit, as the row's last
    // entries always could.
    if (mRuns.size() < size_t(mRunCount) + 2)
        mRuns.resize(size_t(mRunCount) + 2);
    if (mRunCount == 0) {
        mRuns[0] = mColumns;
        mRunCount = 1;
        return;
    }
    if (sum < mColumns) {
        if (mRunCount % 2 == 1)
            mRuns[size_t(mRunCount++)] = 0;
        mRuns[size_t(mRunCount++)] = int32_t(mColumns - sum);
    }
}

void GFaxCodec::Fill(unsigned char* row)
{
    std::memset(row, 0, size_t(mRowBytes));
    // The row's changes, as the next row's reference will need them: each
    // run's end, an imaginary change after the last and the sentinels.
    if (mRowChanges.size() < size_t(mRunCount) + 5)
        mRowChanges.resize(size_t(mRunCount) + 5);
    int32_t* changes = mRowChanges.data();
    const int32_t* runs = mRuns.data();
    const int32_t columns = mColumns;
    // Where a run of r pixels from x ends: never past the row.
    const auto end = [columns](int32_t x, int32_t r) { return r <= 0 ? x : r > columns - x ? columns : x + r; };
    int32_t x = 0;
    int32_t i = 0;
    for (; i + 1 < mRunCount; i += 2) {
        const int32_t black = end(x, runs[i]);
        x = end(black, runs[i + 1]);
        changes[i] = black;
        changes[i + 1] = x;
        if (x > black)
            BilevelRow::SetBlack(row, black, x);
    }
    if (i < mRunCount) {
        changes[i] = end(x, runs[i]);
        ++i;
    }
    for (int32_t k = 0; k < 4; ++k)
        changes[i + k] = columns;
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

// The bit reader and the run block as the row loops hold them: copies in
// locals that stay in registers, written back (Store) before any other
// member function looks at them and read again (Load) after.
struct GFaxCodec::Cursor {
    explicit Cursor(GFaxCodec& codec) : codec(codec) { Load(); }

    void Load()
    {
        in = codec.mIn;
        runs = codec.mRuns.data();
        count = codec.mRunCount;
        room = codec.RunRoom();
    }
    void Store()
    {
        codec.mIn = in;
        codec.mRunCount = count;
    }
    void Record(int32_t run)
    {
        if (count >= room) {
            Store();
            codec.GrowRuns();
            Load();
        }
        runs[count++] = run;
    }
    [[noreturn]] void Bad()
    {
        Store();
        BadCode();
    }

    GFaxCodec& codec;
    BitReader in;
    int32_t* runs;
    int32_t count;
    int32_t room;
};

// Reads one run of a colour (make-up codes, then a terminating code). False
// when the row stops here, with the reason in `stop`. rowBegun: whether
// pixels of the row were decoded before this run. Inlined into the row
// loops, so that their cursor never leaves the registers.
[[gnu::always_inline]] inline bool GFaxCodec::ReadRun(Cursor& c, bool white, int32_t& run, Expansion& stop, bool twoDimensionalStream,
                               bool rowBegun)
{
    const FaxCodes::Entry* table = white ? mWhiteTable : mBlackTable;
    const int32_t bits = white ? FaxCodes::cWhiteBits : FaxCodes::cBlackBits;
    run = 0;
    for (;;) {
        if (!c.in.Need(bits)) {
            stop = ePremature;
            return false;
        }
        const FaxCodes::Entry e = table[c.in.Peek(bits)];
        if (e.kind == FaxCodes::eTerminating) {
            c.in.Drop(e.length);
            run += e.value;
            return true;
        }
        if (e.kind == FaxCodes::eMakeUp) {
            c.in.Drop(e.length);
            run += e.value;
            if (run > mColumns + 2560)
                c.Bad();
            continue;
        }
        if (e.kind != FaxCodes::eEndOfLine)
            c.Bad();
        c.in.Drop(e.length);
        c.Store();
        const bool goOn = EndOfLineInRun(stop, twoDimensionalStream, rowBegun || run > 0);
        c.Load();
        if (!goOn)
            return false;
    }
}

bool GFaxCodec::EndOfLineInRun(Expansion& stop, bool twoDimensionalStream, bool rowBegun)
{
    if (mMode & eNoEndOfData) {
        mEolCount = 1;
        stop = eEndedByEOL;
        return false;
    }
    if (twoDimensionalStream) {
        // Whatever it says (a fresh row too), the caller decides.
        stop = EndOfLineIn2DStream(rowBegun);
        return false;
    }
    return CountEndOfLine(6, stop);
}

bool GFaxCodec::CountEndOfLine(int32_t mark, Expansion& stop)
{
    // The code's last bit goes, whatever it is.
    if (Need(1))
        Drop(1);
    if (++mEolCount == mark) {
        stop = eMark;
        return false;
    }
    return true;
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

// One run of a one-dimensional row, recorded and added to a0: false when
// the row stops, with the reason in `stop` (a partial run is recorded).
[[gnu::always_inline]] inline bool GFaxCodec::NextRun(Cursor& c, bool white, int32_t& a0, Expansion& stop,
                                                      bool twoDimensionalStream)
{
    int32_t run = 0;
    if (!ReadRun(c, white, run, stop, twoDimensionalStream, c.count > 0 || a0 > 0)) {
        if (run > 0)
            c.Record(run);
        return false;
    }
    c.Record(run);
    a0 += run;
    return true;
}

GFaxCodec::Expansion GFaxCodec::Expand1D(bool twoDimensionalStream)
{
    Cursor c(*this);
    int32_t a0 = 0;
    // Runs alternate white and black, white first; a black run of 0 after
    // a white run of 0 adds nothing, and both go.
    Expansion stop = eComplete;
    while (a0 < mColumns) {
        if (!NextRun(c, true, a0, stop, twoDimensionalStream) || a0 >= mColumns)
            break;
        if (!NextRun(c, false, a0, stop, twoDimensionalStream))
            break;
        if (c.count >= 2 && c.runs[c.count - 1] == 0 && c.runs[c.count - 2] == 0)
            c.count -= 2;
    }
    c.Store();
    return stop;
}

void GFaxCodec::ReferenceChanges()
{
    if (mChanges.size() < size_t(mRefCount) + 3)
        mChanges.resize(size_t(mRefCount) + 3);
    int32_t* changes = mChanges.data();
    const int32_t* runs = mReference.data();
    int64_t at = 0;
    for (int32_t i = 0; i < mRefCount; ++i) {
        at = std::min<int64_t>(at + runs[i], mColumns);
        changes[i] = int32_t(at);
    }
    // Sentinels: a b1 of either colour and its b2 always exist.
    for (int32_t i = mRefCount; i < mRefCount + 3; ++i)
        changes[i] = mColumns;
}

GFaxCodec::Expansion GFaxCodec::Expand2D(bool groupFour)
{
    if (!mChangesReady)
        ReferenceChanges();
    const int32_t* changes = mChanges.data();
    const int32_t columns = mColumns;
    Cursor c(*this);
    int32_t a0 = -1;
    int32_t last = 0;  // the last change recorded
    const auto change = [&](int32_t x) {
        c.Record(x - last);
        last = x;
    };
    bool white = true;
    int32_t bi = 0;
    while (a0 < columns) {
        // b1: the first change on the reference line right of a0 to the
        // colour opposite a0's (even indexes are changes to black). The
        // changes never decrease: once every change before bi is at or left
        // of a0, b1 is the first of the right parity from there that is not.
        while (bi > 0 && changes[bi - 1] > a0)
            --bi;
        bi += (bi & 1) ^ (white ? 0 : 1);
        while (changes[bi] <= a0)
            bi += 2;
        const int32_t b1 = changes[bi];
        const int32_t start = std::max(a0, 0);
        if (!c.in.Need(FaxCodes::cModeBits)) {
            c.Store();
            return ePremature;
        }
        const FaxCodes::Entry e = mModeTable[c.in.Peek(FaxCodes::cModeBits)];
        if (e.kind != FaxCodes::eModeCode) {
            Expansion stop = eComplete;
            c.Store();
            const bool goOn = EndOfLineInModes(groupFour, a0, last, stop);
            c.Load();
            if (!goOn)
                return stop;
            continue;
        }
        c.in.Drop(e.length);
        if (e.value >= FaxCodes::eV0 && e.value <= FaxCodes::eVL3) {
            static const int32_t cDelta[] = {0, 0, 0, 1, 2, 3, -1, -2, -3};
            const int32_t a1 = b1 + cDelta[e.value];
            if (a1 < start || a1 > columns)
                c.Bad();
            change(a1);
            a0 = a1;
            white = !white;
            continue;
        }
        if (e.value == FaxCodes::ePass) {
            a0 = changes[bi + 1];
            continue;
        }
        if (e.value != FaxCodes::eHorizontal) {
            // Uncompressed mode: the rest of the row is one run.
            if (last < columns)
                change(columns);
            c.Bad();
        }
        int32_t run1 = 0, run2 = 0;
        Expansion stop = eComplete;
        const bool begun = c.count > 0 || start > 0;
        if (!ReadRun(c, white, run1, stop, !groupFour, begun) || !ReadRun(c, !white, run2, stop, !groupFour, begun)) {
            c.Store();
            return stop == eRestart ? ePremature : stop;
        }
        const int64_t a1 = int64_t(start) + run1, a2 = a1 + run2;
        if (a2 > int64_t(columns) + 2560)
            c.Bad();
        change(int32_t(a1));
        change(int32_t(a2));
        a0 = int32_t(a2);
    }
    if (last < a0) {
        // A pass took a0 to the end of the row: the run it passed over is
        // still open, and only a V0 at the end closes it.
        change(columns);
        if (!c.in.Need(1)) {
            c.Store();
            return ePremature;
        }
        if (c.in.Peek(1) != 1)
            c.Bad();
        c.in.Drop(1);
    }
    c.Store();
    return eComplete;
}

// An end-of-line code (or a code word that is no mode) where a mode belongs.
// True when the row goes on, false when it stops with `stop`.
bool GFaxCodec::EndOfLineInModes(bool groupFour, int32_t a0, int32_t& last, Expansion& stop)
{
    if (mModeTable[Peek(FaxCodes::cModeBits)].kind != FaxCodes::eEndOfLine)
        BadCode();
    Drop(7);
    if (!Need(4)) {
        stop = ePremature;
        return false;
    }
    if (Peek(4) != 0)
        BadCode();
    Drop(4);
    if (mMode & eNoEndOfData) {
        // The rest of the row is one run; the code's other zeros are gone.
        if (last < mColumns) {
            Record(mColumns - last);
            last = mColumns;
        }
        mEolCount = 1;
        stop = eEndedByEOL;
        return false;
    }
    if (groupFour)
        return CountEndOfLine(2, stop);
    stop = EndOfLineIn2DStream(a0 > 0 || mRunCount > 0);
    return false;
}

void GFaxCodec::SwapReference()
{
    // The current runs, with an imaginary change after the last, become the
    // reference for the next row; Fill has found their changes.
    mReference.swap(mRuns);
    std::swap(mRefCount, mRunCount);
    if (mReference.size() <= size_t(mRefCount))
        mReference.resize(size_t(mRefCount) + 1);
    mReference[size_t(mRefCount++)] = 0;
    mChanges.swap(mRowChanges);
    mChangesReady = true;
}

int GFaxCodec::Decode1D(unsigned char* row)
{
    const Saved saved = Save();
    mRunCount = 0;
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
    mRunCount = 0;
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
        mRunCount = 0;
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
    mRunCount = 0;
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
    mRunCount = 0;
    const Expansion e = Expand1D(false);
    // The next row starts on a byte, or a 16-bit word, of the data.
    AlignToByte();
    if ((mMode & eWordAligned) && (mIn.consumed - mIn.DataBits() / 8) % 2 == 1 && Need(8))
        Drop(8);
    return Finish(row, e == eComplete ? eRowDecoded : eRowDamaged);
}

// ---------------------------------------------------------------------------
// Encoding

void GFaxCodec::PreEncode()
{
    mOutBits = 0;
    mOutCount = 0;
    mStaged = 0;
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

void GFaxCodec::SpillBytes(GBuffer& out)
{
    if (mStaged > int32_t(sizeof mStage) - 8) {
        out.AppendByteArray(mStage, mStaged);
        mStaged = 0;
    }
    while (mOutCount >= 8) {
        mOutCount -= 8;
        mStage[mStaged++] = static_cast<unsigned char>(mOutBits >> mOutCount);
    }
}

void GFaxCodec::DeliverBytes(GBuffer& out)
{
    SpillBytes(out);
    if (mStaged > 0) {
        out.AppendByteArray(mStage, mStaged);
        mStaged = 0;
    }
}

void GFaxCodec::FlushByte(GBuffer& out)
{
    // The partial byte, zero-padded.
    if (mOutCount % 8 != 0)
        PutBits(0, 8 - mOutCount % 8, out);
}

void GFaxCodec::PutEndOfLine(GBuffer& out, bool withTag, bool tagOneDimensional)
{
    // With fill bits the code ends on a byte boundary.
    if (mOptions & eFillBits)
        PutBits(0, (FreeBits() - 4 + 8) % 8, out);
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
    if (mScheme == eGroup4)
        EncodeGroup4Row(row, out);
    else
        EncodeGroup3Row(row, out);
    DeliverBytes(out);
}

void GFaxCodec::EncodeGroup4Row(const unsigned char* row, GBuffer& out)
{
    if (!(mMode & eNoEndOfLine))
        PutEndOfLine(out, false, false);
    else if (mOptions & eFillBits)
        FlushByte(out);
    Encode2D(row, out);
    std::memcpy(mRefLine.data(), row, size_t(mRowBytes));
}

void GFaxCodec::EncodeGroup3Row(const unsigned char* row, GBuffer& out)
{
    const bool twoD = mScheme == eGroup3 && (mOptions & eTwoDimensional);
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
    DeliverBytes(out);
}
