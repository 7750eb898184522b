#include "GCCITTEncode.h"

#include <algorithm>

#include "CCITTParameters.h"
#include "GFaxCodec.h"
#include "GSimpleException.h"

namespace {

const int32_t cUnexpectedEnd = 2453;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

GCCITTEncode::GCCITTEncode(GInStream& source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                           int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError)
    : mEncoded(false), mSource(Borrowed(source)), mK(k), mEndOfLine(endOfLine),
      mEncodedByteAlign(encodedByteAlign), mColumns(columns), mRows(std::max(rows, 0)), mEndOfBlock(endOfBlock),
      mBlackIs1(blackIs1), mDamagedRowsBeforeError(damagedRowsBeforeError), mDelivered(0)
{
}

GCCITTEncode::GCCITTEncode(GInStream* source, int32_t k, bool endOfLine, bool encodedByteAlign, int32_t columns,
                           int32_t rows, bool endOfBlock, bool blackIs1, int32_t damagedRowsBeforeError)
    : mEncoded(false), mSource(source), mK(k), mEndOfLine(endOfLine), mEncodedByteAlign(encodedByteAlign),
      mColumns(columns), mRows(std::max(rows, 0)), mEndOfBlock(endOfBlock), mBlackIs1(blackIs1),
      mDamagedRowsBeforeError(damagedRowsBeforeError), mDelivered(0)
{
}

GCCITTEncode::~GCCITTEncode() = default;

GInStream* GCCITTEncode::CreateClone() const
{
    return nullptr;
}

void GCCITTEncode::InitAndEncode()
{
    mEncoded = true;
    // Columns are checked by the codec (2458) before anything is read.
    GFaxCodec codec(CCITTParameters::Scheme(mK), CCITTParameters::Mode(mEndOfLine, mEndOfBlock),
                    CCITTParameters::Options(mK, mEncodedByteAlign), mColumns);
    codec.PreEncode();
    codec.SetFax2DPeriod(mK);
    const int32_t scanline = codec.RowBytes();
    GBuffer row;
    for (int32_t r = 0; mRows == 0 || r < mRows; ++r) {
        if (mSource->Read(row, scanline) != scanline) {
            if (mRows != 0)
                throw GSimpleException(cUnexpectedEnd);
            break;
        }
        unsigned char* bytes = row.GetWritePtr();
        if (!mBlackIs1)
            for (int32_t i = 0; i < scanline; ++i)
                bytes[i] = static_cast<unsigned char>(~bytes[i]);
        codec.EncodeRow(bytes, mOutput);
    }
    codec.PostEncode(mOutput);
}

int32_t GCCITTEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    const bool ended = mEncoded && mDelivered >= mOutput.GetLength();
    if (max < 1)
        return ended ? -1 : 0;
    if (!mEncoded)
        InitAndEncode();
    const int32_t n = std::min(max, mOutput.GetLength() - mDelivered);
    if (n <= 0)
        return -1;
    out.Set(mOutput.GetPtr() + mDelivered, n);
    mDelivered += n;
    return n;
}

void GCCITTEncode::Reset()
{
}
