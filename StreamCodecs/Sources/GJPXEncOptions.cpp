#include "GJPXEncOptions.h"

#include "GJPXImageInfo.h"

namespace {
void AddItem(GBuffer& text, const char* key, int32_t value)
{
    text += " ";
    text += key;
    text += "=";
    text += GBuffer(value);
}

// A number with at most digits fraction digits, trailing zeros and a
// trailing point removed.
GBuffer Trimmed(double value, int32_t digits)
{
    GBuffer number;
    number.SetWithPrecision(value, digits);
    if (number.FindFirstOccurrence((unsigned char)'.', 0) >= 0) {
        int32_t end = number.GetLength();
        while (end > 0 && number[end - 1] == '0')
            --end;
        if (end > 0 && number[end - 1] == '.')
            --end;
        number.SetLength(end);
    }
    return number;
}
}  // namespace

GJPXEncOptions::GJPXEncOptions(double rate)
    : mRate(rate), mLossy(1), mProgressionOrder(1), mResolutionLevels(6), mImageOffsetX(0), mImageOffsetY(0),
      mTileOffsetX(0), mTileOffsetY(0), mTileWidth(256), mTileHeight(256), mPrecinctWidth(32768),
      mPrecinctHeight(32768), mCodeBlockWidth(8), mCodeBlockHeight(8), mMultiComponentTransform(true),
      mSOPMarkers(false), mEPHMarkers(false), mLazyCoding(false), mTerminateAllPasses(false),
      mSegmentationSymbols(false), mVerticallyCausal(false), mPredictableTermination(false),
      mResetProbabilities(false), mGuardBits(2)
{
}

GBuffer GJPXEncOptions::GetOptions(const GJPXImageInfo& info) const
{
    GBuffer text;
    AddItem(text, "imgareatlx", mImageOffsetX);
    AddItem(text, "imgareatly", mImageOffsetY);
    AddItem(text, "tilegrdtlx", mTileOffsetX);
    AddItem(text, "tilegrdtly", mTileOffsetY);
    AddItem(text, "tilewidth", mTileWidth);
    AddItem(text, "tileheight", mTileHeight);
    AddItem(text, "prcwidth", mPrecinctWidth);
    AddItem(text, "prcheight", mPrecinctHeight);
    AddItem(text, "cblkwidth", mCodeBlockWidth);
    AddItem(text, "cblkheight", mCodeBlockHeight);
    if (mLossy) {
        text += info.mBitsPerComponent < 9 ? " mode=real" : " mode=int";
        text += " rate=";
        text += Trimmed(mRate, 3);
    } else {
        text += " mode=int";
    }
    if (mLayerRates.GetCount() > 0) {
        // The coder reads a list: the rates go comma-separated.
        text += " ilyrrates=";
        for (int32_t i = 0; i < mLayerRates.GetCount(); ++i) {
            if (i > 0)
                text += ",";
            text += Trimmed(mLayerRates[i], 6);
        }
    }
    static const char* const cOrders[] = {" prg=lrcp", " prg=rlcp", " prg=rpcl", " prg=pcrl", " prg=cprl"};
    if (mProgressionOrder >= 0 && mProgressionOrder <= 4)
        text += cOrders[mProgressionOrder];
    AddItem(text, "numrlvls", mResolutionLevels);
    if (!mMultiComponentTransform)
        text += " nomct";
    const struct {
        bool on;
        const char* item;
    } flags[] = {{mSOPMarkers, " sop"},          {mEPHMarkers, " eph"},
                 {mLazyCoding, " lazy"},         {mTerminateAllPasses, " termall"},
                 {mSegmentationSymbols, " segsym"}, {mVerticallyCausal, " vcausal"},
                 {mPredictableTermination, " pterm"}, {mResetProbabilities, " resetprob"}};
    for (const auto& f : flags)
        if (f.on)
            text += f.item;
    AddItem(text, "numgbits", mGuardBits);
    return text;
}
