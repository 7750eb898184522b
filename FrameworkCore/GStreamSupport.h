#pragma once
#include <cstdint>

class GBuffer;
class GInStream;

// Whole-stream operations over input streams, in chunks of 100 KiB.
// The stream-utilities issue completes this class: CopyStream and
// StreamsAreEqual (which report to the progress service), and the
// content-kind detection (GetStreamType, StreamIsOfType, StreamTypeToGString,
// StreamIsOpenTypeEmbeddable).
class GStreamSupport {
public:
    // The bytes from the current position to the end; leaves the stream reset.
    static uint64_t GetStreamLength(GInStream& stream);
    // Appends the whole content to out (not emptied first) and returns the
    // number of bytes appended; the stream is reset before and after.
    static int32_t GetContent(GInStream& stream, GBuffer& out);

private:
    enum : int32_t { cChunkSize = 102400 };
};
