// The JPEG 2000 filters on a 2,048 x 2,048 RGB image against OpenJPEG used
// directly in this process: decoding the same code stream from memory into
// an interleaved sample buffer, and encoding the same image with the same
// parameters into memory. The filters add the JP2 boxes, the tile-part check
// and their temporary file. Run with --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FoundationsBenchSupport.h"
#include "GBuffer.h"
#include "GJPXCoderParameters.h"
#include "GJPXDecode.h"
#include "GJPXEncOptions.h"
#include "GJPXEncode.h"
#include "GMemoryInStream.h"

// The option text is private to the encoder; the benchmark reads it here.
struct GJPXEncOptionsProbe {
    // Gives the OpenJPEG encode run the same option text that the filter derives from its options.
    static GBuffer Text(const GJPXEncOptions& options, const GJPXImageInfo& info) { return options.GetOptions(info); }
};

namespace {

const uint32_t cSide = 2048;
const int cComponents = 3;
// The same rate goes to every GJPXEncOptions here, so the decoded file and both encode runs share
// parameters.
const double cRate = 0.1;

// Image-like samples: ramps with a little noise, interleaved RGB.
const GBuffer& Samples()
{
    static GBuffer samples;
    if (samples.IsEmpty()) {
        // The fixed seed makes the noise, and so the image, the same on every run. Example: x 16,
        // y 8, c 1 gives 2 + 2 + 40 = 44, plus 0 to 6 of noise.
        std::mt19937 gen(47);
        // 2048 x 2048 x 3 = 12,582,912 bytes, which fits the int32_t length.
        samples.SetLength(int32_t(cSide * cSide * cComponents));
        unsigned char* p = samples.GetWritePtr();
        for (uint32_t y = 0; y < cSide; ++y)
            for (uint32_t x = 0; x < cSide; ++x)
                for (int c = 0; c < cComponents; ++c)
                    *p++ = uint8_t((x / 8 + y / 4 + uint32_t(c) * 40 + gen() % 7) & 0xFF);
    }
    return samples;
}

GSmartPtr<GJPXImageInfo> Info()
{
    return GSmartPtr<GJPXImageInfo>(
        new GJPXImageInfo(cComponents, cSide, cSide, 8, GSmartPtr<GJPXImageInfo::ColourSpaceTable>()));
}

std::string ReadAll(GInStream& s)
{
    std::string all;
    GBuffer piece;
    while (s.Read(piece, 1 << 20) > 0)
        all.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
    return all;
}

// The JP2 file of the image, made once by the filter.
const std::string& File()
{
    static std::string file;
    if (file.empty()) {
        // Start runs before any encoder is made, as it does in BM_JPXEncode_Filter.
        FoundationsBench::Start();
        GJPXEncode encoder(new GMemoryInStream(Samples()), Info(), GJPXEncOptions(cRate));
        file = ReadAll(encoder);
    }
    return file;
}

void Silent(const char*, void*) {}

// A memory stream for OpenJPEG.
struct Memory {
    std::string bytes;
    size_t pos = 0;
};

OPJ_SIZE_T MemoryRead(void* buffer, OPJ_SIZE_T n, void* data)
{
    Memory* m = static_cast<Memory*>(data);
    // Past the end, (OPJ_SIZE_T)-1 tells OpenJPEG the stream is exhausted. Otherwise up to n bytes
    // are copied: with 10 bytes, pos 8 and n 8192, it copies 2 and leaves pos at 10.
    if (m->pos >= m->bytes.size())
        return OPJ_SIZE_T(-1);
    const size_t k = std::min(n, m->bytes.size() - m->pos);
    std::memcpy(buffer, m->bytes.data() + m->pos, k);
    m->pos += k;
    return k;
}

OPJ_SIZE_T MemoryWrite(void* buffer, OPJ_SIZE_T n, void* data)
{
    Memory* m = static_cast<Memory*>(data);
    // The string grows to cover the write, so a write after a seek back overwrites in place and a
    // write at the end appends.
    if (m->pos + n > m->bytes.size())
        m->bytes.resize(m->pos + n);
    std::memcpy(&m->bytes[m->pos], buffer, n);
    m->pos += n;
    return n;
}

OPJ_OFF_T MemorySkip(OPJ_OFF_T n, void* data)
{
    Memory* m = static_cast<Memory*>(data);
    // Skips are not bounded here, and a position past the end makes the next MemoryRead report end
    // of stream.
    m->pos += size_t(n);
    return n;
}

OPJ_BOOL MemorySeek(OPJ_OFF_T n, void* data)
{
    static_cast<Memory*>(data)->pos = size_t(n);
    return OPJ_TRUE;
}

opj_stream_t* MemoryStream(Memory& m, bool input)
{
    opj_stream_t* s = opj_stream_create(8192, input ? OPJ_TRUE : OPJ_FALSE);
    // The stream keeps a pointer to m with no free function, so m must outlive it, and each
    // benchmark destroys the stream first. An input stream also gets the total length.
    opj_stream_set_user_data(s, &m, nullptr);
    if (input) {
        opj_stream_set_user_data_length(s, m.bytes.size());
        opj_stream_set_read_function(s, MemoryRead);
    } else {
        opj_stream_set_write_function(s, MemoryWrite);
    }
    opj_stream_set_skip_function(s, MemorySkip);
    opj_stream_set_seek_function(s, MemorySeek);
    return s;
}

void Quiet(opj_codec_t* codec)
{
    opj_set_info_handler(codec, Silent, nullptr);
    opj_set_warning_handler(codec, Silent, nullptr);
    opj_set_error_handler(codec, Silent, nullptr);
    // All messages are dropped, so printing is not timed, and 0 asks OpenJPEG for no worker
    // threads.
    opj_codec_set_threads(codec, 0);
}

void BM_JPXDecode_Filter(benchmark::State& state)
{
    const GBuffer file(reinterpret_cast<const unsigned char*>(File().data()), int32_t(File().size()));
    for (auto _ : state) {
        GJPXDecode decoder(new GMemoryInStream(file));
        benchmark::DoNotOptimize(ReadAll(decoder).size());
    }
}
BENCHMARK(BM_JPXDecode_Filter)->Unit(benchmark::kMillisecond);

void BM_JPXDecode_OpenJPEG(benchmark::State& state)
{
    // Everything after the first "jp2c" box type is taken as the raw code stream. The box's length
    // field precedes the type, so skipping the 4-byte type lands on the code stream's first byte.
    const std::string code = File().substr(File().find("jp2c") + 4);
    std::vector<unsigned char> pixels(size_t(cSide) * cSide * cComponents);
    for (auto _ : state) {
        // The code stream is copied into m in every iteration, so the copy is part of the timed
        // work.
        Memory m{code, 0};
        opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
        Quiet(codec);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        opj_setup_decoder(codec, &parameters);
        opj_stream_t* stream = MemoryStream(m, true);
        opj_image_t* image = nullptr;
        if (opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
            opj_end_decompress(codec, stream)) {
            unsigned char* p = pixels.data();
            // Interleaves the decoded planes into the same RGB order as the input samples,
            // narrowing each value to 8 bits.
            for (size_t i = 0; i < size_t(cSide) * cSide; ++i)
                for (int c = 0; c < cComponents; ++c)
                    *p++ = uint8_t(image->comps[c].data[i]);
        } else {
            state.SkipWithError("OpenJPEG failed");
        }
        opj_image_destroy(image);
        opj_stream_destroy(stream);
        opj_destroy_codec(codec);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_JPXDecode_OpenJPEG)->Unit(benchmark::kMillisecond);

void BM_JPXEncode_Filter(benchmark::State& state)
{
    FoundationsBench::Start();
    for (auto _ : state) {
        GJPXEncode encoder(new GMemoryInStream(Samples()), Info(), GJPXEncOptions(cRate));
        benchmark::DoNotOptimize(ReadAll(encoder).size());
    }
}
BENCHMARK(BM_JPXEncode_Filter)->Unit(benchmark::kMillisecond);

// The parameters the filter's options give (GJPXEncOptions is the filter's
// own description of a run), applied to OpenJPEG directly.
void BM_JPXEncode_OpenJPEG(benchmark::State& state)
{
    const GBuffer& samples = Samples();
    for (auto _ : state) {
        // The options, their text and the coder parameters are rebuilt inside the timed loop.
        // Apply fills parameters from the option text and the image info.
        GJPXEncOptions options(cRate);
        opj_cparameters_t parameters;
        GJPXCoderParameters::Apply(GJPXEncOptionsProbe::Text(options, *Info()), *Info(), parameters);
        std::vector<opj_image_cmptparm_t> components(cComponents);
        for (opj_image_cmptparm_t& c : components) {
            // Zeroing each descriptor leaves the fields not set below at 0, and dx and dy of 1
            // mean no subsampling.
            c = opj_image_cmptparm_t();
            c.dx = c.dy = 1;
            c.w = c.h = cSide;
            c.prec = 8;
        }
        opj_image_t* image = opj_image_create(cComponents, components.data(), OPJ_CLRSPC_UNKNOWN);
        image->x1 = image->y1 = cSide;
        const unsigned char* p = samples.GetPtr();
        // De-interleaves the RGB samples into one plane per component, the reverse of the decode
        // loop above.
        for (size_t i = 0; i < size_t(cSide) * cSide; ++i)
            for (int c = 0; c < cComponents; ++c)
                image->comps[c].data[i] = *p++;
        opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
        Quiet(codec);
        Memory m;
        opj_stream_t* stream = MemoryStream(m, false);
        // The && chain stops at the first failing step, and the cleanup below runs either way.
        if (!(opj_setup_encoder(codec, &parameters, image) && opj_start_compress(codec, image, stream) &&
              opj_encode(codec, stream) && opj_end_compress(codec, stream)))
            state.SkipWithError("OpenJPEG failed");
        opj_stream_destroy(stream);
        opj_destroy_codec(codec);
        opj_image_destroy(image);
        benchmark::DoNotOptimize(m.bytes.size());
    }
}
BENCHMARK(BM_JPXEncode_OpenJPEG)->Unit(benchmark::kMillisecond);

}  // namespace
