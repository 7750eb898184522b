#pragma once
#include <cstdint>

#include "GInStream.h"
#include "GJPXImageInfo.h"
#include "GSmartPtr.h"

class GBuffer;

// JP2 file to rows of samples. The first Read decodes the whole code stream
// (OpenJPEG, after a check of its tile-parts that tolerates one tile-part
// too few) into a temporary file "jpxDecode_XXX", which later reads and
// Reset replay. Rows run from the top, pixels from the left with their
// components in order: 8-bit samples one byte each (also the low byte of 9-
// to 15-bit ones, and of 3, 5, 6 or 7 bits), 16-bit samples two bytes, high
// byte first with one component and low byte first with several, 1, 2 and
// 4 bits packed with each row padded to a byte. Sizes and order come from the
// JP2 header. An invalid file, a missing or undecodable code stream, a
// varying depth and an image above sSampleLimit throw 2452; a row not fully
// written to the file throws 2460. The temporary file goes with the filter,
// or at once when decoding fails. Cannot be cloned.
class GJPXDecode : public GInStream {
public:
    // Samples (width x height x components) an image may have.
    static uint64_t sSampleLimit;

    explicit GJPXDecode(GInStream& source);
    explicit GJPXDecode(GInStream* source);
    ~GJPXDecode() override;
    GJPXDecode(const GJPXDecode&) = delete;
    GJPXDecode& operator=(const GJPXDecode&) = delete;

    // Parses the JP2 boxes once; 2452 for a file that is not one.
    GSmartPtr<GJPXImageInfo> GetImageInfo();

    GInStream* CreateClone() const override { return nullptr; }
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Replays the decoded samples; before the first Read it resets the source.
    void Reset() override;

private:
    void Decode();

    GInStream* mSource;
    bool mOwnsSource;
    bool mParsed;
    bool mInitialized;
    GSmartPtr<GInStream> mStream;
    GSmartPtr<GJPXImageInfo> mImageInfo;
};
