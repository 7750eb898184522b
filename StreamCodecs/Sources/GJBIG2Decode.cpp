#include "GJBIG2Decode.h"

#include <algorithm>
#include <memory>

#include "GBuffer.h"
#include "GMemoryException.h"
#include "GJBIG2StreamInput.h"
#include "JBIG2Stream.h"

namespace {

// The decoder over its inputs with its page decoded; nothing is left behind
// when either step throws, and running out of memory leaves as
// GMemoryException.
JBIG2Stream* MakeDecoder(GInStream* data, bool ownsData, GInStream* globals, bool ownsGlobals)
{
    std::unique_ptr<GInStream> ownedData(ownsData ? data : nullptr);
    std::unique_ptr<GInStream> ownedGlobals(ownsGlobals ? globals : nullptr);
    try {
        auto dataInput = std::make_unique<GJBIG2StreamInput>(data, ownsData);
        ownedData.release();
        std::unique_ptr<GJBIG2StreamInput> globalsInput;
        if (globals) {
            globalsInput = std::make_unique<GJBIG2StreamInput>(globals, ownsGlobals);
            ownedGlobals.release();
        }
        // The allocation comes before the arguments are evaluated: the
        // inputs pass to the decoder only once it has its memory, and it owns
        // them from its first statement on.
        std::unique_ptr<JBIG2Stream> decoder(new JBIG2Stream(dataInput.release(), globalsInput.release()));
        decoder->DecodePage();
        return decoder.release();
    } catch (const GMemoryException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw GMemoryException();
    }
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
