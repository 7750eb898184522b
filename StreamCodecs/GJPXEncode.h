#pragma once
#include <cstdint>

#include "GInStream.h"
#include "GJPXEncOptions.h"
#include "GJPXImageInfo.h"
#include "GSmartPtr.h"

class GBuffer;
class GOutStream;

// Rows of samples and an image description to a JP2 file. The first Read
// reads the whole image (rows from the top, pixels with their components in
// order; one byte per sample, two high byte first at 16 bits, packed rows
// padded to a byte at 1, 2 and 4 bits), encodes it with OpenJPEG as the
// options say, and writes header boxes and code stream to a temporary file
// "jpxEncode_XXX", which later reads and Reset replay. A source that ends
// before the last row, an image OpenJPEG cannot code, a rate of 0 or less
// and an image above sSampleLimit throw 2462. The temporary file goes with
// the filter, or at once when encoding fails. Cannot be cloned.
class GJPXEncode : public GInStream {
public:
    // Samples (width x height x components) an image may have.
    static uint64_t sSampleLimit;

    GJPXEncode(GInStream& source, GSmartPtr<GJPXImageInfo> info, GJPXEncOptions options);
    GJPXEncode(GInStream* source, GSmartPtr<GJPXImageInfo> info, GJPXEncOptions options);
    ~GJPXEncode() override;
    GJPXEncode(const GJPXEncode&) = delete;
    GJPXEncode& operator=(const GJPXEncode&) = delete;

    GInStream* CreateClone() const override { return nullptr; }
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Replays the file; before the first Read it resets the source.
    void Reset() override;

    // Writes the boxes of a JP2 file that precede the code stream: signature,
    // file type, reader requirements, the JP2 header with its sub-boxes, and
    // the header of a code-stream box that runs to the end of the file. One
    // Write per box. The resolution data is not written.
    static void WriteJP2Header(const GJPXImageInfo& info, GOutStream& out);

private:
    void Encode();

    GInStream* mSource;
    bool mOwnsSource;
    bool mInitialized;
    GSmartPtr<GInStream> mStream;
    GSmartPtr<GJPXImageInfo> mImageInfo;
    GJPXEncOptions mOptions;
};
