#pragma once
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "GFlateDecode.h"
#include "GFlateEncode.h"
#include "GMemoryInStream.h"
#include "OracleTools.h"
#include "StreamTestSupport.h"

// Image rows and the predictor parameters of PDF's /DecodeParms, for the
// predictor tests, with qpdf as the decoder that checks them.
namespace PredictorTest {

struct Params {
    int32_t columns;
    int32_t colors;
    int32_t bits;

    int32_t RowLength() const { return int32_t((int64_t(columns) * colors * bits - 1) / 8 + 1); }
    int64_t RowBits() const { return int64_t(columns) * colors * bits; }
    std::string Name() const
    {
        return std::to_string(columns) + " columns, " + std::to_string(colors) + " colours, " +
            std::to_string(bits) + " bits";
    }
};

inline std::string Zlib(const std::string& data)
{
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
                        uLong(data.size()), 6),
              Z_OK);
    out.resize(size);
    return out;
}

inline std::string DecodeParms(int predictor, const Params& p)
{
    return "/Filter /FlateDecode /DecodeParms << /Predictor " + std::to_string(predictor) + " /Colors " +
        std::to_string(p.colors) + " /BitsPerComponent " + std::to_string(p.bits) + " /Columns " +
        std::to_string(p.columns) + " >>";
}

// What qpdf makes of the predicted bytes, compressed into a PDF stream.
inline std::string Qpdf(const std::string& predicted, int predictor, const Params& p)
{
    return OracleTools::QpdfDecode(Zlib(predicted), DecodeParms(predictor, p));
}

// Random rows, each after a tag from `tags` taken in turn (none when empty).
inline std::string Rows(uint32_t seed, const Params& p, int rows, const std::string& tags)
{
    std::mt19937 gen(seed);
    std::string s;
    for (int r = 0; r < rows; ++r) {
        if (!tags.empty())
            s += tags[size_t(r) % tags.size()];
        for (int32_t i = 0; i < p.RowLength(); ++i)
            s += char(gen() & 0xFF);
    }
    return s;
}

// The rows with the bits after each row's samples cleared: the padding that
// TIFF predictor 2 walks over and qpdf leaves 0.
inline std::string WithoutPadding(std::string data, const Params& p)
{
    const int32_t rowLength = p.RowLength();
    const int spare = int(int64_t(rowLength) * 8 - p.RowBits());
    if (spare == 0)
        return data;
    for (size_t end = size_t(rowLength); end <= data.size(); end += size_t(rowLength))
        data[end - 1] = char(uint8_t(data[end - 1]) & uint8_t(0xFF << spare));
    return data;
}

// The filter made by `make` over a memory stream of the input, read whole in
// requests of `request` bytes.
template <class Make>
std::string Through(const std::string& input, Make make, int32_t request = 4096)
{
    const GBuffer in = StreamTest::Buf(input);
    std::unique_ptr<GInStream> filter(make(new GMemoryInStream(in)));
    return StreamTest::ReadAll(*filter, request);
}

}  // namespace PredictorTest
