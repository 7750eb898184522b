// The JBIG2 decoder over arbitrary bytes. The first byte splits the rest into
// globals and page data (its share of 255 goes to the globals; 0: none).
// Decoding never throws but for memory, and Reset decodes the page again
// (not always to the same bytes: a refinement uses up a global region). The
// pixel and instance limits are lowered so that a forged region size or
// instance count costs milliseconds, not seconds, even in the sanitizer
// build (2^24 pixels of arithmetic decoding took over ten seconds there).
#include <string>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GJBIG2Decode.h"
#include "GMemoryException.h"
#include "GMemoryInStream.h"
#include "JBIG2Limits.h"

namespace {

GBuffer* Bytes(const uint8_t* data, size_t n)
{
    return new GBuffer(data, int32_t(n));
}

// The first 256 KiB of the page, in requests of varying size.
std::string ReadHead(GInStream& filter, uint8_t steer)
{
    std::string out;
    GBuffer piece;
    int32_t request = 1 + steer;
    while (out.size() < (256u << 10) && filter.Read(piece, request) > 0) {
        out.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
        request = request < (1 << 18) ? request * 3 + 1 : request;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    if (size < 1)
        return 0;
    JBIG2Limits::SetMaxPixels(int64_t(1) << 20);
    JBIG2Limits::SetMaxInstances(int64_t(1) << 16);
    const size_t rest = size - 1;
    const size_t globalsSize = rest * data[0] / 255;
    const uint8_t* globals = data + 1;
    const uint8_t* page = data + 1 + globalsSize;
    try {
        GJBIG2Decode filter(new GMemoryInStream(Bytes(page, rest - globalsSize)),
                            globalsSize ? new GMemoryInStream(Bytes(globals, globalsSize)) : nullptr);
        ReadHead(filter, data[0]);
        filter.Reset();
        ReadHead(filter, uint8_t(data[0] ^ 0x5A));
    } catch (const GMemoryException&) {
    }
    return 0;
}
