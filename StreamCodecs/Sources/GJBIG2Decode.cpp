#include "GJBIG2Decode.h"

#include <algorithm>
#include <memory>

#include "GBuffer.h"
#include "GJBIG2StreamInput.h"
#include "JBIG2Stream.h"

namespace {

// The decoder over its inputs with its page decoded; nothing is left behind
// when either step throws.
JBIG2Stream* MakeDecoder(GInStream* data, bool ownsData, GInStream* globals, bool ownsGlobals)
{
    std::unique_ptr<GJBIG2StreamInput> dataInput;
    std::unique_ptr<GJBIG2StreamInput> globalsInput;
    try {
        dataInput = std::make_unique<GJBIG2StreamInput>(data, ownsData);
    } catch (...) {
        if (ownsData)
            delete data;
        if (ownsGlobals)
            delete globals;
        throw;
    }
    if (globals) {
        try {
            globalsInput = std::make_unique<GJBIG2StreamInput>(globals, ownsGlobals);
        } catch (...) {
            if (ownsGlobals)
                delete globals;
            throw;
        }
    }
    // The decoder owns the inputs from its first statement on.
    std::unique_ptr<JBIG2Stream> decoder(new JBIG2Stream(dataInput.release(), globalsInput.release()));
    decoder->DecodePage();
    return decoder.release();
}

}  // namespace

GJBIG2Decode::GJBIG2Decode(GInStream& data) : mDecoder(MakeDecoder(&data, false, nullptr, false)) {}

GJBIG2Decode::GJBIG2Decode(GInStream& data, GInStream& globals)
    : mDecoder(MakeDecoder(&data, false, &globals, false))
{
}

GJBIG2Decode::GJBIG2Decode(GInStream* data, GInStream* globals) : mDecoder(MakeDecoder(data, true, globals, true))
{
}

GJBIG2Decode::~GJBIG2Decode()
{
    delete mDecoder;
}

GInStream* GJBIG2Decode::CreateClone() const
{
    return nullptr;
}

int32_t GJBIG2Decode::Read(GBuffer& out, int32_t max)
{
    out.Clear();
    const size_t remaining = mDecoder->GetRemainingPageBytes();
    // After the end every Read answers -1, also a request of nothing.
    if (remaining == 0)
        return -1;
    if (max < 1)
        return 0;
    // The page is whole in memory: the bytes go over in one copy.
    const size_t n = std::min(remaining, size_t(max));
    out.SetLength(int32_t(n));
    mDecoder->NextPageBytes(out.GetWritePtr(), n);
    return int32_t(n);
}

void GJBIG2Decode::Reset()
{
    mDecoder->DecodePage();
}
