// The OpenJPEG stream over framework streams: an exception of the framework
// stream stops the run inside OpenJPEG and is raised after it returned.
#include <gtest/gtest.h>

#include <openjpeg.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "GJPXStreamAdapter.h"
#include "GMemoryInStream.h"
#include "StreamTestSupport.h"

namespace {

using StreamTest::TrackedStream;

// Drops every OpenJPEG message so the failing runs these tests cause print nothing.
void Silent(const char*, void*) {}

// Owns one OpenJPEG codec for the scope of a test, silences all three of its handlers, and
// destroys it on exit even when an assertion returns early.
struct Codec {
    explicit Codec(opj_codec_t* c) : codec(c)
    {
        opj_set_info_handler(codec, Silent, nullptr);
        opj_set_warning_handler(codec, Silent, nullptr);
        opj_set_error_handler(codec, Silent, nullptr);
    }
    ~Codec() { opj_destroy_codec(codec); }
    opj_codec_t* codec;
};

// OpenJPEG calls take the raw stream, so the adapter's Get() is cast to opj_stream_t* for them.
opj_stream_t* Handle(const GJPXStreamAdapter& a)
{
    return static_cast<opj_stream_t*>(a.Get());
}

// A target whose writes fail.
class FailingTarget : public GOutStream {
public:
    int32_t Write(const GBuffer&) override { throw std::runtime_error("disk full"); }
};

// The source throws on every read; OpenJPEG only sees the read fail, and the stored exception
// comes back from Rethrow. A non-empty request list proves the adapter really tried to read.
TEST(JPXStreamAdapter, ASourceThatThrowsFailsTheRunAndTheExceptionFollows)
{
    TrackedStream source(std::string(100, 'x'), nullptr);
    source.throwOnRead = true;
    Codec decoder(opj_create_decompress(OPJ_CODEC_J2K));
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    ASSERT_TRUE(opj_setup_decoder(decoder.codec, &parameters));
    GJPXStreamAdapter stream(source, 100);
    opj_image_t* image = nullptr;
    EXPECT_FALSE(opj_read_header(Handle(stream), decoder.codec, &image));
    opj_image_destroy(image);
    EXPECT_THROW(stream.Rethrow(), std::runtime_error);
    EXPECT_FALSE(source.requests.empty());
}

// The size given to the adapter equals the buffer's length, so running out of bytes is a plain
// decode failure with nothing stored for Rethrow.
TEST(JPXStreamAdapter, ASourceAtItsEndIsAnErrorNotAnEnd)
{
    // A cut main header: OpenJPEG fails, and nothing was thrown.
    const GBuffer cut("\xFF\x4F\xFF\x51\x00\x29");
    GMemoryInStream source(cut);
    Codec decoder(opj_create_decompress(OPJ_CODEC_J2K));
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    ASSERT_TRUE(opj_setup_decoder(decoder.codec, &parameters));
    GJPXStreamAdapter stream(source, uint64_t(cut.GetLength()));
    opj_image_t* image = nullptr;
    EXPECT_FALSE(opj_read_header(Handle(stream), decoder.codec, &image));
    opj_image_destroy(image);
    EXPECT_NO_THROW(stream.Rethrow());
}

// Builds a 16 by 16 grey image with 8-bit samples 0 to 255 and sets its area to match the
// component, so the encoder has a valid image to write.
TEST(JPXStreamAdapter, ATargetThatThrowsFailsTheRunAndTheExceptionFollows)
{
    opj_image_cmptparm_t component = opj_image_cmptparm_t();
    component.dx = component.dy = 1;
    component.w = component.h = 16;
    component.prec = 8;
    std::unique_ptr<opj_image_t, void (*)(opj_image_t*)> image(opj_image_create(1, &component, OPJ_CLRSPC_GRAY),
                                                               opj_image_destroy);
    ASSERT_TRUE(image);
    image->x1 = image->y1 = 16;
    for (int i = 0; i < 256; ++i)
        image->comps[0].data[i] = i;
    Codec encoder(opj_create_compress(OPJ_CODEC_J2K));
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.numresolution = 2;
    ASSERT_TRUE(opj_setup_encoder(encoder.codec, &parameters, image.get()));
    FailingTarget target;
    // The target fails on its first write, so whichever compress step writes first fails.
    GJPXStreamAdapter stream(target, 0);
    // The && chain stops at the first step that fails, so a failed start skips encode and end.
    const bool done = opj_start_compress(encoder.codec, image.get(), Handle(stream)) &&
                      opj_encode(encoder.codec, Handle(stream)) && opj_end_compress(encoder.codec, Handle(stream));
    EXPECT_FALSE(done);
    EXPECT_THROW(stream.Rethrow(), std::runtime_error);
}

}  // namespace
