#include "GJPXDecode.h"

#include <memory>

#include "GAllocator.h"
#include "GBitCompressor.h"
#include "GBuffer.h"
#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GInterleavedInStream.h"
#include "GJPXCodec.h"
#include "GJPXParser.h"
#include "GJPXStreamAdapter.h"
#include "GJPXTemporaryFile.h"
#include "GJPXTilePartCheck.h"
#include "GMemoryInStream.h"
#include "GSimpleException.h"

namespace {
const int32_t cInvalidData = 2452;
const int32_t cShortWrite = 2460;

[[noreturn]] void Invalid()
{
    throw GSimpleException(cInvalidData);
}

using GJPXCodec::Handle;
using GJPXCodec::Image;

// OpenJPEG's image of a raw code stream, null when it cannot decode it.
Image DecodeCodeStream(const GBuffer& code)
{
    const GJPXCodec::Codec codec = GJPXCodec::Silenced(opj_create_decompress(OPJ_CODEC_J2K));
    if (!codec)
        return Image();
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return Image();
    opj_codec_set_threads(codec.get(), 0);
    GMemoryInStream source(code);
    GJPXStreamAdapter stream(source, uint64_t(code.GetLength()));
    opj_image_t* raw = nullptr;
    const bool done = opj_read_header(Handle(stream), codec.get(), &raw) != 0;
    Image image(raw);
    const bool decoded = done && opj_decode(codec.get(), Handle(stream), image.get()) &&
                         opj_end_decompress(codec.get(), Handle(stream));
    stream.Rethrow();
    return decoded ? std::move(image) : Image();
}

// The code stream, accepted strictly or else tolerantly, with its tile-part
// counts mended; 2452 when neither accepts it or it is too large.
GBuffer CheckedCodeStream(GInStream& codeStream)
{
    GBuffer code, piece;
    codeStream.Reset();
    while (codeStream.Read(piece, 1 << 20) > 0)
        code += piece;
    GBuffer mended;
    uint64_t samples = 0;
    if (!GJPXTilePartCheck::Check(code, false, mended, samples) && !GJPXTilePartCheck::Check(code, true, mended, samples))
        Invalid();
    if (samples > GJPXDecode::sSampleLimit)
        Invalid();
    return mended;
}

// One component row as the file carries it.
void ComponentRow(const opj_image_comp_t& component, uint32_t row, uint32_t width, bool twoBytes, GBuffer& out)
{
    out.SetLength(int32_t(width) * (twoBytes ? 2 : 1));
    unsigned char* p = out.GetWritePtr();
    const OPJ_INT32* samples = component.data + size_t(row) * component.w;
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = uint32_t(samples[x]);
        if (twoBytes)
            *p++ = uint8_t(v >> 8);
        *p++ = uint8_t(v);
    }
}
}  // namespace

uint64_t GJPXDecode::sSampleLimit = uint64_t(1) << 28;

GJPXDecode::GJPXDecode(GInStream& source)
    : mSource(&source), mOwnsSource(false), mParsed(false), mInitialized(false)
{
}

GJPXDecode::GJPXDecode(GInStream* source)
    : mSource(source), mOwnsSource(true), mParsed(false), mInitialized(false)
{
}

GJPXDecode::~GJPXDecode()
{
    mStream = GSmartPtr<GInStream>();
    mImageInfo = GSmartPtr<GJPXImageInfo>();
    if (mOwnsSource)
        delete mSource;
    // An image's large blocks go back to the system.
    GAllocator::GetInstance().ReleaseFreeLists(-1);
}

GSmartPtr<GJPXImageInfo> GJPXDecode::GetImageInfo()
{
    if (!mParsed) {
        GSmartPtr<GInStream> codeStream;
        GJPXParser parser(*mSource, codeStream);
        if (!parser.IsValid())
            Invalid();
        mImageInfo = parser.GetImageInfo();
        mStream = codeStream;
        mParsed = true;
    }
    return mImageInfo;
}

int32_t GJPXDecode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    if (max < 1)
        return -1;
    if (!mInitialized)
        Decode();
    return mStream->Read(out, max);
}

void GJPXDecode::Reset()
{
    if (mInitialized)
        mStream->Reset();
    else
        mSource->Reset();
}

void GJPXDecode::Decode()
{
    const GJPXImageInfo info = *GetImageInfo();
    if (mStream.IsNull())
        Invalid();
    const uint32_t width = info.mWidth, height = info.mHeight;
    const uint32_t components = info.mNumComponents, bits = info.mBitsPerComponent;
    if (width == 0 || height == 0 || components == 0 || bits == 0 ||
        uint64_t(width) * height * components > sSampleLimit)
        Invalid();
    Image image = DecodeCodeStream(CheckedCodeStream(*mStream));
    if (!image || image->numcomps < components)
        Invalid();
    for (uint32_t c = 0; c < components; ++c) {
        const opj_image_comp_t& component = image->comps[c];
        if (!component.data || component.w < width || component.h < height)
            Invalid();
    }

    GJPXTemporaryFile file("jpxDecode_XXX");
    const bool twoBytes = bits == 16;
    {
        GFileOutStream out(file.GetPath(), true);
        GBuffer row;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t c = 0; c < components; ++c) {
                ComponentRow(image->comps[c], y, width, twoBytes, row);
                if (out.Write(row) < row.GetLength())
                    throw GSimpleException(cShortWrite);
            }
    }
    image.reset();

    GInStream* chain = file.OpenForReading();
    const int32_t sampleSize = twoBytes ? 2 : 1;
    if (components > 1)
        chain = new GInterleavedInStream(chain, int32_t(components), int32_t(width) * sampleSize, sampleSize);
    if (bits == 1 || bits == 2 || bits == 4)
        chain = new GBitCompressor(chain, int32_t(bits), int32_t(components * width));
    mStream = GSmartPtr<GInStream>(chain);
    mInitialized = true;
}
