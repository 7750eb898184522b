#pragma once
#include <cstdint>

#include "GTypeEnums.h"

class GBuffer;
class GInStream;
class GOutStream;
class GString;

// Whole-stream operations over input streams, in chunks of 100 KiB, and the
// recognition of a stream's kind of content (PDF, PostScript, fonts, images,
// colour profiles, XML) from its first 4,096 bytes. Detection works on a clone
// and never moves the caller's stream; a stream that cannot be cloned is of no
// kind.
class GStreamSupport {
public:
    // The bytes from the current position to the end; leaves the stream reset.
    static uint64_t GetStreamLength(GInStream& stream);
    // Appends the whole content to out (not emptied first) and returns the
    // number of bytes appended; the stream is reset before and after.
    static int32_t GetContent(GInStream& stream, GBuffer& out);
    // Copies from the current position to the end, each chunk inside a
    // progress range of share 0 (so a cancellation stops it); returns the sum
    // of what the target's Write returned. Neither stream is reset.
    static int64_t CopyStream(GInStream& from, GOutStream& to);
    // Whether the rest of a equals the rest of b, byte for byte and in length.
    // Both are left where the comparison stopped.
    static bool StreamsAreEqual(GInStream& a, GInStream& b);

    // The first kind whose test the stream passes, in the fixed order of the
    // tests; cNotImplemented when none does.
    static GTypeEnums::Types GetStreamType(GInStream& stream);
    // Runs only the test of that kind, so a stream may be of several kinds
    // here. cNotImplemented, cEmpty and unknown values give false.
    static bool StreamIsOfType(GInStream& stream, GTypeEnums::Types kind);
    // The kind's display text from the string pool: id 7201 + kind for kinds
    // 0 to 21, id 7100 for any other value.
    static const GString& StreamTypeToGString(GTypeEnums::Types kind);
    // Whether the font's table directory has the tables embedding needs; sets
    // length to the stream's length (at most 2^31 - 1).
    static bool StreamIsOpenTypeEmbeddable(GInStream& stream, int32_t& length);

private:
    enum : int32_t { cChunkSize = 102400 };
};
