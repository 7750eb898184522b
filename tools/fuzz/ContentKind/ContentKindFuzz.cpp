// Content-kind detection and the bit reader over arbitrary bytes. Detection
// gives the same kind when asked again, and the kind's own test agrees with
// it; groups of bits read in widths taken from the input (the last one cut
// short by the end of the data) and written back with the bit writer give the
// input again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GBitReader.h"
#include "GBitWriter.h"
#include "GException.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GStreamSupport.h"

namespace {

void CheckDetection(const GBuffer& bytes)
{
    GMemoryInStream stream(bytes);
    const GTypeEnums::Types kind = GStreamSupport::GetStreamType(stream);
    stream.Reset();
    if (GStreamSupport::GetStreamType(stream) != kind)
        std::abort();
    stream.Reset();
    const bool ownTest = GStreamSupport::StreamIsOfType(stream, kind);
    if (ownTest != (kind != GTypeEnums::cNotImplemented && kind != GTypeEnums::cEmpty))
        std::abort();
    GStreamSupport::StreamTypeToGString(kind);
    GBuffer content;
    GStreamSupport::GetContent(stream, content);
    if (!(content == bytes))
        std::abort();
    int32_t length = 0;
    GMemoryInStream again(bytes);
    GStreamSupport::StreamIsOpenTypeEmbeddable(again, length);
}

void CheckBits(const GBuffer& bytes, const std::vector<uint32_t>& widths)
{
    GMemoryInStream source(bytes);
    GBitReader reader(source);
    GBuffer written;
    {
        GMemoryOutStream target(written);
        GBitWriter writer(target);
        uint64_t total = 0;
        for (size_t i = 0;; ++i) {
            const uint32_t n = widths.empty() ? 8 : widths[i % widths.size()];
            const uint64_t left = uint64_t(bytes.GetLength()) * 8 - total;
            uint64_t value = 0;
            if (!reader.ReadNBits(n, value)) {
                if (left >= n)
                    std::abort();  // refused bits that were there
                // The bits that were there lead the group, as they would
                // have in a whole one.
                if (left > 0)
                    writer.WriteNBits(value >> (n - left), uint32_t(left));
                break;
            }
            writer.WriteNBits(value, n);
            total += n;
        }
    }
    if (!(written == bytes))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    std::vector<uint32_t> widths;
    for (uint8_t count = input.TakeByte() % 8; count > 0; --count)
        widths.push_back(1 + input.TakeByte() % 64);
    const GBuffer bytes(input.Rest(), int32_t(input.RestSize()));
    try {
        CheckDetection(bytes);
    } catch (const GException&) {
        std::abort();  // a memory stream never fails
    }
    CheckBits(bytes, widths);
    return 0;
}
