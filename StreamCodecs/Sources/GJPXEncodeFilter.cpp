// The encoder filter's one-time work and its stream side; the header boxes
// are written in GJPXEncode.cpp.
#include <memory>
#include <vector>

#include "GAllocator.h"
#include "GBuffer.h"
#include "GFileOutStream.h"
#include "GImageBitExpander.h"
#include "GJPXCoderParameters.h"
#include "GJPXEncode.h"
#include "GJPXCodec.h"
#include "GJPXStreamAdapter.h"
#include "GJPXTemporaryFile.h"
#include "GSimpleException.h"

namespace {
// Every failure on the encoding path throws a GSimpleException with this code through Invalid.
const int32_t cInvalidImage = 2462;

[[noreturn]] void Invalid()
{
    throw GSimpleException(cInvalidImage);
}

using GJPXCodec::Handle;
using GJPXCodec::Image;

Image MakeImage(const GJPXImageInfo& info, const opj_cparameters_t& parameters)
{
    // Every component gets the full image size, unit subsampling, the image's precision, unsigned
    // samples and the offset from the coder parameters.
    std::vector<opj_image_cmptparm_t> components(info.mNumComponents);
    for (opj_image_cmptparm_t& c : components) {
        c = opj_image_cmptparm_t();
        c.dx = c.dy = 1;
        c.w = info.mWidth;
        c.h = info.mHeight;
        c.x0 = OPJ_UINT32(parameters.image_offset_x0);
        c.y0 = OPJ_UINT32(parameters.image_offset_y0);
        c.prec = info.mBitsPerComponent;
        c.sgnd = 0;
    }
    Image image(opj_image_create(info.mNumComponents, components.data(), OPJ_CLRSPC_UNKNOWN));
    if (!image)
        Invalid();
    image->x0 = OPJ_UINT32(parameters.image_offset_x0);
    image->y0 = OPJ_UINT32(parameters.image_offset_y0);
    // The image area runs from the offset to the offset plus the size. With offset 0 and width
    // 100, x0 is 0 and x1 is 100.
    image->x1 = image->x0 + info.mWidth;
    image->y1 = image->y0 + info.mHeight;
    return image;
}

// Each row with one Read: components x width samples, interleaved.
void ReadSamples(GInStream& source, const GJPXImageInfo& info, opj_image_t& image)
{
    const uint32_t width = info.mWidth, components = info.mNumComponents;
    const bool twoBytes = info.mBitsPerComponent == 16;
    // For example, width 100 with 3 components at 16 bits gives rows of 600 bytes, and at 8 bits
    // rows of 300.
    const int32_t rowLength = int32_t(width * components * (twoBytes ? 2 : 1));
    GBuffer row;
    for (uint32_t y = 0; y < info.mHeight; ++y) {
        // A short read of any row throws, so the source must supply every row in full.
        if (source.Read(row, rowLength) != rowLength)
            Invalid();
        const unsigned char* p = row.GetPtr();
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < components; ++c) {
                OPJ_INT32 v = *p++;
                // Two-byte samples are big-endian. The bytes 0x01 0x02 give 258.
                if (twoBytes)
                    v = (v << 8) | *p++;
                // Each component plane is row-major, so sample (x, y) sits at y × width + x.
                image.comps[c].data[size_t(y) * width + x] = v;
            }
    }
}

void RunEncoder(opj_image_t& image, opj_cparameters_t& parameters, GOutStream& out, int64_t base)
{
    // The codec writes a raw J2K codestream. The JP2 header boxes are already in the file ahead of
    // it.
    const GJPXCodec::Codec codec = GJPXCodec::Silenced(opj_create_compress(OPJ_CODEC_J2K));
    if (!codec)
        Invalid();
    if (!opj_setup_encoder(codec.get(), &parameters, &image))
        Invalid();
    opj_codec_set_threads(codec.get(), 0);
    GJPXStreamAdapter stream(out, base);
    // Each stage runs only if the one before it succeeded.
    const bool done = opj_start_compress(codec.get(), &image, Handle(stream)) && opj_encode(codec.get(), Handle(stream)) &&
                      opj_end_compress(codec.get(), Handle(stream));
    // Rethrow comes before the done check, so an exception raised by the output stream inside a
    // callback surfaces as itself rather than as the invalid-image error.
    stream.Rethrow();
    if (!done)
        Invalid();
}
}  // namespace

// The limit is 2^28 = 268,435,456 samples summed over all components, and Encode checks it before
// allocating the image.
uint64_t GJPXEncode::sSampleLimit = uint64_t(1) << 28;

GJPXEncode::GJPXEncode(GInStream& source, GSmartPtr<GJPXImageInfo> info, GJPXEncOptions options)
    : mSource(&source), mOwnsSource(false), mInitialized(false), mImageInfo(info), mOptions(options)
{
}

// This form owns the source and deletes it in the destructor; the reference form leaves the source
// with the caller.
GJPXEncode::GJPXEncode(GInStream* source, GSmartPtr<GJPXImageInfo> info, GJPXEncOptions options)
    : mSource(source), mOwnsSource(true), mInitialized(false), mImageInfo(info), mOptions(options)
{
}

GJPXEncode::~GJPXEncode()
{
    mStream = GSmartPtr<GInStream>();
    mImageInfo = GSmartPtr<GJPXImageInfo>();
    if (mOwnsSource)
        delete mSource;
    // An image's large blocks go back to the system.
    GAllocator::GetInstance().ReleaseFreeLists(-1);
}

// The first Read runs the whole encode into a temporary file, and every later Read comes from that
// file. A max below 1 returns -1 with out emptied and starts nothing.
int32_t GJPXEncode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    if (!mInitialized)
        Encode();
    return mStream->Read(out, max);
}

void GJPXEncode::Reset()
{
    // Before encoding, the raw source is rewound. Afterwards, the encoded file is rewound, so the
    // output can be read again without encoding a second time.
    if (mInitialized)
        mStream->Reset();
    else
        mSource->Reset();
}

void GJPXEncode::Encode()
{
    if (mImageInfo.IsNull())
        Invalid();
    const GJPXImageInfo& info = *mImageInfo;
    const uint32_t bits = info.mBitsPerComponent;
    // For example, 10000 × 10000 × 3 = 300,000,000 samples exceeds the limit and is rejected
    // before any allocation.
    if (info.mWidth == 0 || info.mHeight == 0 || info.mNumComponents == 0 || bits == 0 ||
        uint64_t(info.mWidth) * info.mHeight * info.mNumComponents > sSampleLimit)
        Invalid();
    opj_cparameters_t parameters;
    if (!GJPXCoderParameters::Apply(mOptions.GetOptions(info), info, parameters))
        Invalid();

    GJPXTemporaryFile file("jpxEncode_XXX");
    {
        // The output stream is closed at the end of this block, before the file is reopened for
        // reading.
        GFileOutStream out(file.GetPath(), true);
        WriteJP2Header(info, out);
        // The header length becomes the base offset, so the encoder's seeks stay behind the header
        // boxes.
        const int64_t headerLength = out.GetLength();
        Image image = MakeImage(info, parameters);
        // Depths of 1, 2 and 4 go through the bit expander, so ReadSamples reads one byte per
        // sample using the row layout it uses for 8 bits.
        if (bits == 1 || bits == 2 || bits == 4) {
            const GSizeBase<int32_t> size(int32_t(info.mWidth), int32_t(info.mHeight));
            GImageBitExpander samples(*mSource, size, info.mNumComponents, int32_t(bits));
            ReadSamples(samples, info, *image);
        } else {
            ReadSamples(*mSource, info, *image);
        }
        RunEncoder(*image, parameters, out, headerLength);
    }
    // OpenForReading marks the file as handed over, so the GJPXTemporaryFile destructor leaves it
    // for mStream to read.
    mStream = GSmartPtr<GInStream>(file.OpenForReading());
    mInitialized = true;
}
