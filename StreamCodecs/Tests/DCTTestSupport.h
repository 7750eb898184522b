#pragma once
// Pictures, the libjpeg tools as oracles (cjpeg and djpeg, run as child
// processes), and libjpeg used directly, for the DCT filter tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "GDCTDecode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"

namespace DCTTest {

// Smooth ramps with a little texture, interleaved: a picture the JPEG coder
// treats as a photograph; the same for the same arguments.
inline std::string Picture(int w, int h, int components, uint32_t seed = 1)
{
    std::string p(size_t(w) * size_t(h) * size_t(components), '\0');
    size_t i = 0;
    uint32_t noise = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) {
                noise = noise * 1103515245u + 12345u;
                p[i++] = char((x * (3 + c) + y * (5 - c) + c * 60 + ((noise >> 16) % 9) + ((x / 8 + y / 8) % 2) * 30) & 0xFF);
            }
    return p;
}

inline std::string Pnm(int w, int h, int components, const std::string& samples)
{
    return std::string(components == 1 ? "P5" : "P6") + "\n" + std::to_string(w) + " " + std::to_string(h) +
           "\n255\n" + samples;
}

// The samples of a binary PNM (P5 or P6) file.
inline std::string PnmSamples(const std::string& pnm)
{
    size_t pos = 2;
    for (int field = 0; field < 3; ++field) {
        while (pos < pnm.size() && isspace(static_cast<unsigned char>(pnm[pos])))
            ++pos;
        while (pos < pnm.size() && !isspace(static_cast<unsigned char>(pnm[pos])))
            ++pos;
    }
    return pos < pnm.size() ? pnm.substr(pos + 1) : std::string();
}

// cjpeg over the picture with the options given.
inline std::string Cjpeg(int w, int h, int components, const std::string& samples,
                         const std::vector<std::string>& options)
{
    std::vector<std::string> argv = {"cjpeg"};
    argv.insert(argv.end(), options.begin(), options.end());
    const OracleTools::ToolResult r = OracleTools::Run(argv, Pnm(w, h, components, samples));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// djpeg's samples of a JPEG file (a warning, as for a cut file, is no failure).
inline std::string Djpeg(const std::string& jpeg)
{
    const OracleTools::ToolResult r = OracleTools::Run({"djpeg", "-pnm"}, jpeg);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 2) << r.err;
    return PnmSamples(r.out);
}

inline std::string Decode(const std::string& jpeg, GDCTEnums::ColorTransform transform, int32_t request = 1 << 20)
{
    GDCTDecode decoder(new GMemoryInStream(new GBuffer(StreamTest::Buf(jpeg))), transform);
    return StreamTest::ReadAll(decoder, request);
}

// libjpeg used directly, with the settings the encoder promises: an Adobe
// marker, no JFIF header, baseline tables at the quality, the colour space
// chosen by `transform` (resolved: 0 or 1).
inline std::string RawEncode(const std::string& samples, int w, int h, int components, int transform, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = components;
    if (transform == 1 && components == 3) {
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_colorspace(&info, JCS_YCbCr);
    } else if (transform == 1 && components == 4) {
        info.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&info);
        jpeg_set_colorspace(&info, JCS_YCCK);
    } else {
        info.in_color_space = components == 4 ? JCS_CMYK : JCS_UNKNOWN;
        jpeg_set_defaults(&info);
        if (components == 4)
            jpeg_set_colorspace(&info, JCS_CMYK);
    }
    info.write_Adobe_marker = TRUE;
    info.write_JFIF_header = FALSE;
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t row = size_t(w) * size_t(components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<char*>(samples.data())) + row * info.next_scanline};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string result(reinterpret_cast<const char*>(out), size);
    free(out);
    return result;
}

// libjpeg's own decoding with the colour spaces it chooses.
inline std::string RawDecode(const std::string& jpeg)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const size_t row = size_t(info.output_width) * size_t(info.output_components);
    std::string samples(row * info.output_height, '\0');
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(&samples[0]) + row * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return samples;
}

// Where each scan's entropy-coded data lies: from the end of its
// start-of-scan header to the next marker that is not a restart marker.
struct Range {
    size_t begin, end;
};

inline std::vector<Range> EntropyRanges(const std::string& jpeg)
{
    std::vector<Range> ranges;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    for (size_t sos = jpeg.find("\xFF\xDA"); sos != std::string::npos && sos + 3 < jpeg.size();
         sos = jpeg.find("\xFF\xDA", sos + 2)) {
        const size_t begin = sos + 2 + ((size_t(byte(sos + 2)) << 8) | byte(sos + 3));
        size_t end = begin;
        while (end + 1 < jpeg.size() &&
               !(byte(end) == 0xFF && byte(end + 1) != 0 && (byte(end + 1) < 0xD0 || byte(end + 1) > 0xD7)))
            ++end;
        ranges.push_back({begin, end});
    }
    return ranges;
}

}  // namespace DCTTest
