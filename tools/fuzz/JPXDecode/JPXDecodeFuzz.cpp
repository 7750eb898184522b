// The JPEG 2000 decoder over arbitrary files, with limits lowered so that
// large images are refused cheaply: it delivers samples or throws a
// framework exception, and a reset replays the same samples.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GJPXBoxReader.h"
#include "GJPXDecode.h"
#include "GJPXSupportLayer.h"
#include "GMemoryInStream.h"

namespace {
std::string ReadAll(GInStream& s)
{
    std::string all;
    GBuffer piece;
    while (s.Read(piece, 4096) > 0)
        all.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
    return all;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    // The framework as the codec's callers start it (paths, file types),
    // once for the process.
    static const bool started = GJPXSupportLayer::Initialize();
    if (!started)
        std::abort();
    GJPXBoxReader::sContentLimit = 1 << 20;
    GJPXDecode::sSampleLimit = 1 << 18;
    const GBuffer file(data, int32_t(size));
    GJPXDecode decoder(new GMemoryInStream(file));
    std::string first;
    try {
        first = ReadAll(decoder);
    } catch (const GException&) {
        return 0;
    }
    decoder.Reset();
    if (ReadAll(decoder) != first)
        std::abort();
    return 0;
}
