// The fax decoder over arbitrary bytes, its parameters from the first bytes
// (K, the three flags, BlackIs1, Columns, Rows): it delivers rows or throws a
// framework exception, never more than a bounded total, and the rows read
// in one request equal those read a row at a time.
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GCCITTDecode.h"
#include "GException.h"
#include "GMemoryInStream.h"

namespace {

const size_t cOutputLimit = 1 << 20;

struct Outcome {
    std::string bytes;
    bool threw = false;
};

Outcome ReadAll(GInStream& s, int32_t request)
{
    Outcome o;
    GBuffer piece;
    try {
        while (o.bytes.size() < cOutputLimit && s.Read(piece, request) > 0)
            o.bytes.append(reinterpret_cast<const char*>(piece.GetPtr()), size_t(piece.GetLength()));
    } catch (const GException&) {
        o.threw = true;
    }
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    FuzzInput input(data, size);
    const int32_t k = input.TakeInRange(-1, 4);
    const uint8_t flags = input.TakeByte();
    const int32_t columns = input.TakeInRange(-2, 5000);
    const int32_t rows = input.TakeInRange(-1, 300);
    const GBuffer text(input.Rest(), int32_t(input.RestSize()));
    const auto make = [&] {
        return std::unique_ptr<GInStream>(new GCCITTDecode(new GMemoryInStream(text), k, flags & 1, flags & 2, columns,
                                                           rows, flags & 4, flags & 8, 0));
    };
    const std::unique_ptr<GInStream> whole = make();
    const Outcome a = ReadAll(*whole, int32_t(cOutputLimit));
    const std::unique_ptr<GInStream> stepped = make();
    const int32_t rowBytes = columns > 0 ? (columns + 7) / 8 : 1;
    const Outcome b = ReadAll(*stepped, rowBytes);
    if (a.threw != b.threw)
        std::abort();
    const size_t common = std::min(a.bytes.size(), b.bytes.size());
    if (a.bytes.compare(0, common, b.bytes, 0, common) != 0)
        std::abort();
    return 0;
}
