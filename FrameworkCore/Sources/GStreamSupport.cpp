/*
 * Measures a stream's length and reads its whole content, both in fixed chunks, and leaves the
 * stream reset afterwards.
 */
#include "GStreamSupport.h"

#include "GBuffer.h"
#include "GInStream.h"

uint64_t GStreamSupport::GetStreamLength(GInStream& stream)
{
    uint64_t length = 0;
    for (;;) {
        const int64_t passed = stream.Skip(cChunkSize);
        if (passed > 0)
            length += uint64_t(passed);
        // A skip shorter than a full chunk means the data has ended.
        if (passed < cChunkSize)
            break;
    }
    stream.Reset();
    return length;
}

int32_t GStreamSupport::GetContent(GInStream& stream, GBuffer& out)
{
    // Reading always starts from the beginning, wherever the stream stood.
    stream.Reset();
    const int32_t before = out.GetLength();
    GBuffer chunk;
    for (;;) {
        const int32_t got = stream.Read(chunk, cChunkSize);
        if (got > 0)
            out += chunk;
        if (got != cChunkSize)
            break;
    }
    stream.Reset();
    // Only the bytes appended are counted; out keeps what it held before.
    return out.GetLength() - before;
}
