#include "GCCITTDecode.h"

#include <algorithm>
#include <cstring>

#include "CCITTParameters.h"
#include "GFaxCodec.h"
#include "GSimpleException.h"

namespace {

const int32_t cTIFFProblem = 2458;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

std::atomic<int32_t> GCCITTDecode::sMaxColumns{1 << 20};

GCCITTDecode::GCCITTDecode(GInStream& source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                           int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError)
    : mK(k), mEndOfLine(endOfLine), mEncodedByteAlign(encodedByteAlign), mColumns(columns),
      mRows(std::max(rows, 0)), mEndOfBlock(endOfBlock), mBlackIs1(blackIs1),
      mDamagedRowsBeforeError(damagedRowsBeforeError), mSource(Borrowed(source)), mUnreadStart(0), mUnread(0),
      mSourceExhausted(false), mRowCounter(0)
{
}

GCCITTDecode::GCCITTDecode(GInStream* source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                           int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError)
    : mK(k), mEndOfLine(endOfLine), mEncodedByteAlign(encodedByteAlign), mColumns(columns),
      mRows(std::max(rows, 0)), mEndOfBlock(endOfBlock), mBlackIs1(blackIs1),
      mDamagedRowsBeforeError(damagedRowsBeforeError), mSource(source), mUnreadStart(0), mUnread(0),
      mSourceExhausted(false), mRowCounter(0)
{
}

GCCITTDecode::~GCCITTDecode() = default;

GInStream* GCCITTDecode::CreateClone() const
{
    return nullptr;
}

void GCCITTDecode::InitializeTiff()
{
    // Checked before anything is allocated.
    if (mColumns < 1 || mColumns > sMaxColumns.load())
        throw GSimpleException(cTIFFProblem);
    mCodec.reset(new GFaxCodec(CCITTParameters::Scheme(mK), CCITTParameters::Mode(mEndOfLine, mEndOfBlock),
                               CCITTParameters::Options(mK, mEncodedByteAlign), mColumns));
    // The unread half of the window holds any row a conformant encoder
    // writes: 6 bits a pixel plus an end-of-line code and its tag.
    const int32_t scanline = mCodec->RowBytes();
    mWindow.assign(size_t(std::max(12 * scanline + 16, 4096)), 0);
    mUnreadStart = int32_t(mWindow.size());
    mUnread = 0;
    mRowCounter = 0;
}

void GCCITTDecode::FinalizeTiff()
{
    mWindow.clear();
    mWindow.shrink_to_fit();
    mCodec.reset();
}

void GCCITTDecode::FillRawData()
{
    const int32_t size = int32_t(mWindow.size());
    if (mUnread <= size / 2 && !mSourceExhausted) {
        std::memmove(mWindow.data(), mWindow.data() + mUnreadStart, size_t(mUnread));
        mUnreadStart = 0;
        const int32_t want = size - mUnread;
        const int32_t got = mSource->Read(mChunk, want);
        if (got < want)
            mSourceExhausted = true;
        if (got > 0) {
            std::memcpy(mWindow.data() + mUnread, mChunk.GetPtr(), size_t(got));
            mUnread += got;
        }
    }
    mCodec->SetRawData(mWindow.data() + mUnreadStart, mUnread);
}

bool GCCITTDecode::DecodeNextScanLine(GBuffer& out)
{
    if (!mCodec)
        InitializeTiff();
    FillRawData();
    if (!mCodec->HasPendingFaxData())
        return false;
    // Fill and end-of-line codes after the last row end the data: they make
    // no row of their own.
    if (mRows == 0 && mSourceExhausted && mCodec->OnlyFillLeft())
        return false;
    if (mRows != 0 && mRowCounter >= uint32_t(mRows))
        return false;
    if (mRowCounter == 0)
        mCodec->PreDecode();
    const int32_t rowBytes = mCodec->RowBytes();
    if (mPrevious.empty()) {
        mPrevious.assign(size_t(rowBytes), 0);
        mCurrent.assign(size_t(rowBytes), 0);
    }
    const int result = mCodec->DecodeRow(mCurrent.data());
    const int32_t taken = int32_t(mCodec->RawPosition() - (mWindow.data() + mUnreadStart));
    mUnreadStart += taken;
    mUnread -= taken;
    if (mRows == 0 && result == GFaxCodec::eEndOfData)
        return false;
    // A failed row is repaired by the last good one and never replaces it.
    const std::vector<unsigned char>& row = result < 1 ? mPrevious : mCurrent;
    const int32_t at = out.GetLength();
    if (out.GetAllocatedLength() < at + rowBytes)
        out.Allocate(at + std::max(rowBytes, at / 2));
    out.SetLength(at + rowBytes);
    unsigned char* to = out.GetWritePtr() + at;
    if (mBlackIs1)
        std::memcpy(to, row.data(), size_t(rowBytes));
    else
        for (int32_t i = 0; i < rowBytes; ++i)
            to[i] = static_cast<unsigned char>(~row[size_t(i)]);
    if (mColumns % 8 != 0)
        to[rowBytes - 1] |= static_cast<unsigned char>(0xFF >> (mColumns % 8));
    ++mRowCounter;
    if (result == GFaxCodec::eRowDecoded)
        mCurrent.swap(mPrevious);
    return true;
}

int32_t GCCITTDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    out.Swap(mPending);
    mPending.Clear();
    // Room for what this request can take at once: the rows still to come
    // when Rows says, else up to 1 MiB.
    if (mColumns > 0) {
        const int64_t rowBytes = (int64_t(mColumns) + 7) / 8;
        const int64_t rowsLeft = mRows ? int64_t(mRows) - mRowCounter : (int64_t(1) << 20) / rowBytes + 1;
        out.Allocate(int32_t(std::min<int64_t>(max, out.GetLength() + std::max<int64_t>(rowsLeft, 1) * rowBytes)));
    }
    while (out.GetLength() < max && DecodeNextScanLine(out)) {
    }
    if (out.GetLength() > max) {
        mPending.Set(out.GetPtr() + max, out.GetLength() - max);
        out.SetLength(max);
    }
    return out.GetLength() > 0 ? out.GetLength() : -1;
}

void GCCITTDecode::Reset()
{
    mSource->Reset();
    mPending.Clear();
    mSourceExhausted = false;
    if (mCodec)
        FinalizeTiff();
    std::fill(mPrevious.begin(), mPrevious.end(), 0);
    mUnreadStart = 0;
    mUnread = 0;
    mRowCounter = 0;
}
