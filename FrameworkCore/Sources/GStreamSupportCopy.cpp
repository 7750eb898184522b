/*
 * Copies one input stream to an output stream, and compares two input streams, chunk by chunk from
 * wherever each stream stands. A progress object is made for each chunk. CopyStream returns the
 * sum of the counts that Write reports.
 */
#include "GStreamSupport.h"

#include <cstring>

#include "GBuffer.h"
#include "GInStream.h"
#include "GOutStream.h"
#include "GProgress.h"

int64_t GStreamSupport::CopyStream(GInStream& from, GOutStream& to)
{
    int64_t total = 0;
    GBuffer chunk;
    for (;;) {
        GProgress progress(0);
        if (from.Read(chunk, cChunkSize) < 1)
            return total;
        total += to.Write(chunk);
    }
}

bool GStreamSupport::StreamsAreEqual(GInStream& a, GInStream& b)
{
    GBuffer chunkA;
    GBuffer chunkB;
    while (a.Read(chunkA, cChunkSize) > 0) {
        GProgress progress(0);
        // The second stream must give a chunk of the same length; a shorter chunk means it ended
        // early.
        if (b.Read(chunkB, cChunkSize) != chunkA.GetLength())
            return false;
        if (std::memcmp(chunkA.GetRawData(), chunkB.GetRawData(), size_t(chunkA.GetLength())) != 0)
            return false;
    }
    // Once the first stream ends, equality also needs the second stream to be at its end.
    return b.Read(chunkB, cChunkSize) < 1;
}
