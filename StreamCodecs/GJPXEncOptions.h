#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GTable.h"

struct GJPXImageInfo;

// The settings of the JPEG 2000 encoder, turned into the coder's option
// text. The constructor from a rate sets the defaults below.
struct GJPXEncOptions {
    explicit GJPXEncOptions(double rate);
    GJPXEncOptions(const GJPXEncOptions& other) = default;
    GJPXEncOptions& operator=(const GJPXEncOptions& other) = default;
    ~GJPXEncOptions() = default;

    // The share of the uncompressed size the code stream may take (lossy).
    double mRate;
    int32_t mLossy;  // 1
    // 0 LRCP, 1 RLCP (default), 2 RPCL, 3 PCRL, 4 CPRL.
    int32_t mProgressionOrder;
    // Rates of the layers before the last one.
    GTable<double> mLayerRates;
    int32_t mResolutionLevels;  // 6
    int32_t mImageOffsetX;
    int32_t mImageOffsetY;
    int32_t mTileOffsetX;
    int32_t mTileOffsetY;
    int32_t mTileWidth;        // 256
    int32_t mTileHeight;       // 256
    int32_t mPrecinctWidth;    // 32768
    int32_t mPrecinctHeight;   // 32768
    int32_t mCodeBlockWidth;   // 8
    int32_t mCodeBlockHeight;  // 8
    bool mMultiComponentTransform;  // true
    bool mSOPMarkers;
    bool mEPHMarkers;
    bool mLazyCoding;
    bool mTerminateAllPasses;
    bool mSegmentationSymbols;
    bool mVerticallyCausal;
    bool mPredictableTermination;
    bool mResetProbabilities;
    int32_t mGuardBits;  // 2

private:
    friend class GJPXEncode;
    friend struct GJPXEncOptionsProbe;

    // The option text for an image: items each preceded by a blank.
    GBuffer GetOptions(const GJPXImageInfo& info) const;
};
