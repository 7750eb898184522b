// The DCT filters on a 4,000 x 3,000 RGB image against libjpeg used directly
// in this process: decoding the same JPEG from memory (jpeg_mem_src, all rows
// into one buffer), and encoding the same samples at quality 75 with the same
// settings, row by row, into memory that is already there (libjpeg's own
// compress loop and nothing else: a buffer grown during the run would time
// the page faults of its growth). The filters add their source and
// destination managers, the error guard and the row hand-over. The samples
// and the reference file are made before the timed loops. Run with
// --benchmark_repetitions to get medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

#include "GBuffer.h"
#include "GDCTDecode.h"
#include "GDCTEncode.h"
#include "GMemoryInStream.h"

namespace {

const int cWidth = 4000;
const int cHeight = 3000;
const int cComponents = 3;
const int cQuality = 75;
const int32_t cRequest = 1 << 20;

// Photograph-like samples: ramps with a little noise, interleaved RGB.
const GBuffer& Samples()
{
    static GBuffer samples;
    if (samples.IsEmpty()) {
        std::mt19937 gen(46);
        samples.SetLength(int32_t(cWidth * cHeight * cComponents));
        unsigned char* p = samples.GetWritePtr();
        for (int y = 0; y < cHeight; ++y)
            for (int x = 0; x < cWidth; ++x)
                for (int c = 0; c < cComponents; ++c)
                    *p++ = uint8_t((x / 9 + y / 5 + c * 50 + gen() % 11) & 0xFF);
    }
    return samples;
}

// Output into a block made beforehand, large enough for the image; libjpeg
// reports a full block as an error.
struct FixedDestination {
    jpeg_destination_mgr pub;
    std::vector<unsigned char>* block;
    size_t size = 0;
};

void StartFixed(j_compress_ptr info)
{
    FixedDestination* d = reinterpret_cast<FixedDestination*>(info->dest);
    d->pub.next_output_byte = d->block->data();
    d->pub.free_in_buffer = d->block->size();
}

boolean FixedFull(j_compress_ptr info)
{
    ERREXIT(info, JERR_BUFFER_SIZE);
    return FALSE;
}

void EndFixed(j_compress_ptr info)
{
    FixedDestination* d = reinterpret_cast<FixedDestination*>(info->dest);
    d->size = d->block->size() - d->pub.free_in_buffer;
}

// libjpeg with the encoder's settings: RGB in, YCbCr, Adobe marker, no JFIF,
// baseline tables; into block, the size written returned.
size_t RawEncode(std::vector<unsigned char>& block)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    FixedDestination dest;
    dest.pub.init_destination = StartFixed;
    dest.pub.empty_output_buffer = FixedFull;
    dest.pub.term_destination = EndFixed;
    dest.block = &block;
    info.dest = &dest.pub;
    info.image_width = cWidth;
    info.image_height = cHeight;
    info.input_components = cComponents;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    info.write_Adobe_marker = TRUE;
    info.write_JFIF_header = FALSE;
    jpeg_set_quality(&info, cQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const unsigned char* samples = Samples().GetPtr();
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPROW>(samples) + size_t(info.next_scanline) * cWidth * cComponents};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return dest.size;
}

// Room for any JPEG of the samples: far more than the samples themselves.
std::vector<unsigned char> OutputBlock()
{
    return std::vector<unsigned char>(size_t(cWidth) * cHeight * cComponents + (1 << 20));
}

const std::string& File()
{
    static const std::string file = [] {
        std::vector<unsigned char> block = OutputBlock();
        return std::string(reinterpret_cast<const char*>(block.data()), RawEncode(block));
    }();
    return file;
}

void BM_DCTDecode_Filter(benchmark::State& state)
{
    const GBuffer file(reinterpret_cast<const unsigned char*>(File().data()), int32_t(File().size()));
    GBuffer out;
    for (auto _ : state) {
        GDCTDecode decoder(new GMemoryInStream(file), GDCTEnums::eDefaultTransform);
        int64_t total = 0;
        for (int32_t n; (n = decoder.Read(out, cRequest)) > 0;) {
            benchmark::DoNotOptimize(out.GetPtr());
            total += n;
        }
        if (total != int64_t(cWidth) * cHeight * cComponents)
            state.SkipWithError("short decoding");
    }
}
BENCHMARK(BM_DCTDecode_Filter)->Unit(benchmark::kMillisecond);

void BM_DCTDecode_Libjpeg(benchmark::State& state)
{
    File();
    std::vector<unsigned char> pixels(size_t(cWidth) * cHeight * cComponents);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr err;
        info.err = jpeg_std_error(&err);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(File().data()), File().size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {pixels.data() + size_t(info.output_scanline) * cWidth * cComponents};
            jpeg_read_scanlines(&info, rows, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DCTDecode_Libjpeg)->Unit(benchmark::kMillisecond);

void BM_DCTEncode_Filter(benchmark::State& state)
{
    File();
    GBuffer out;
    for (auto _ : state) {
        GMemoryInStream source(Samples());
        GDCTEncode encoder(source, cWidth, cHeight, cComponents, GDCTEnums::eDefaultTransform, cQuality);
        size_t total = 0;
        for (int32_t n; (n = encoder.Read(out, cRequest)) > 0;) {
            benchmark::DoNotOptimize(out.GetPtr());
            total += size_t(n);
        }
        if (total != File().size())
            state.SkipWithError("not libjpeg's bytes");
    }
}
BENCHMARK(BM_DCTEncode_Filter)->Unit(benchmark::kMillisecond);

void BM_DCTEncode_Libjpeg(benchmark::State& state)
{
    File();
    std::vector<unsigned char> block = OutputBlock();
    for (auto _ : state)
        if (RawEncode(block) != File().size())
            state.SkipWithError("not the same bytes");
}
BENCHMARK(BM_DCTEncode_Libjpeg)->Unit(benchmark::kMillisecond);

}  // namespace
