// The single-type PNG predictor decoders (None, Sub, Up, Average; the first
// byte picks one) over arbitrary bytes, with parameters from the next three:
// any request sizes and a reset part-way give what one whole read gives,
// wrong tags (2457) included, and the clone is null. Where every row carries
// the decoder's tag, the decoder of any tag reads the same bytes; and rows
// encoded with the same predictor decode back to themselves.
#include <cstdlib>
#include <memory>

#include "FilterFuzz.h"
#include "GPNGAvgDecode.h"
#include "GPNGAvgEncode.h"
#include "GPNGNoneDecode.h"
#include "GPNGNoneEncode.h"
#include "GPNGOptiDecode.h"
#include "GPNGSubDecode.h"
#include "GPNGSubEncode.h"
#include "GPNGUpDecode.h"
#include "GPNGUpEncode.h"
#include "PredictorFuzz.h"

namespace {

using Params = PredictorFuzz::Params;

GInStream* MakeDecoder(int tag, GInStream* source, const Params& p)
{
    switch (tag) {
    case 0: return new GPNGNoneDecode(source, p.columns, p.colors, p.bits);
    case 1: return new GPNGSubDecode(source, p.columns, p.colors, p.bits);
    case 2: return new GPNGUpDecode(source, p.columns, p.colors, p.bits);
    default: return new GPNGAvgDecode(source, p.columns, p.colors, p.bits);
    }
}

GInStream* MakeEncoder(int tag, GInStream* source, const Params& p)
{
    switch (tag) {
    case 0: return new GPNGNoneEncode(source, p.columns, p.colors, p.bits);
    case 1: return new GPNGSubEncode(source, p.columns, p.colors, p.bits);
    case 2: return new GPNGUpEncode(source, p.columns, p.colors, p.bits);
    default: return new GPNGAvgEncode(source, p.columns, p.colors, p.bits);
    }
}

// Everything the stream gives, or nothing and false when it throws.
bool ReadAll(GInStream& stream, std::string& bytes)
{
    GBuffer piece;
    try {
        while (bytes.size() < FilterFuzz::cOutputLimit && stream.Read(piece, 4096) > 0)
            FilterFuzz::Append(bytes, piece);
    } catch (const GException&) {
        return false;
    }
    return true;
}

void CompareWithAnyTagDecoder(int tag, const Params& p, const GBuffer& data)
{
    std::unique_ptr<GInStream> own(MakeDecoder(tag, new GMemoryInStream(data), p));
    std::unique_ptr<GInStream> any(new GPNGOptiDecode(new GMemoryInStream(data), p.columns, p.colors, p.bits));
    std::string ownBytes, anyBytes;
    const bool ownRead = ReadAll(*own, ownBytes);
    const bool anyRead = ReadAll(*any, anyBytes);
    if (ownRead && (!anyRead || ownBytes != anyBytes))
        std::abort();
}

void CheckRoundTrip(int tag, const Params& p, const GBuffer& data)
{
    std::unique_ptr<GInStream> decoder(MakeDecoder(tag, MakeEncoder(tag, new GMemoryInStream(data), p), p));
    std::string bytes;
    const std::string original(reinterpret_cast<const char*>(data.GetPtr()), size_t(data.GetLength()));
    if (!ReadAll(*decoder, bytes) || bytes != original.substr(0, bytes.size()) ||
        (bytes.size() < FilterFuzz::cOutputLimit && bytes.size() != original.size()))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int tag = input.TakeByte() % 4;
    const Params p = PredictorFuzz::Take(input);
    FuzzInput steered(input.Rest(), input.RestSize());
    FilterFuzz::Check(
        steered, [tag, p](GInStream* source) { return MakeDecoder(tag, source, p); }, false, false);
    // What follows the twelve steering bytes is the data.
    const size_t skip = input.RestSize() < 12 ? input.RestSize() : 12;
    const GBuffer rows(input.Rest() + skip, int32_t(input.RestSize() - skip));
    CompareWithAnyTagDecoder(tag, p, rows);
    CheckRoundTrip(tag, p, rows);
    return 0;
}
