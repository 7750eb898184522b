#pragma once
#include <cstdint>

class GBuffer;
class GRefCount;
class GString;
class GText2BinStream;

// The registry of shared objects acquired and not yet released, each with a
// description: the caller's text and the stack of the acquisition. Keys are
// the object's address (its low 32 bits) times 2^32 plus 100 k, for the first
// k not taken, so one object may be acquired many times. An entry's slot is
// found from the key's low 32 bits. The registry takes the trace lock.
class GSharedObjectTrackerData {
public:
    static uint64_t MarkAcquire(const GRefCount& object, const GString& text);
    // Forgets the key's entry, if any, and sets the key to 0.
    static void MarkRelease(uint64_t& key);

    // The descriptions of every entry, in slot order, one after the other.
    static void DumpOpenParsedStreams(GText2BinStream& out);
    // Into the emptied buffer, as UTF-8.
    static void DumpOpenParsedStreams(GBuffer& out);
    // Into the file, replaced, as UTF-8; the path is native, in the
    // platform encoding.
    static void DumpOpenParsedStreams(const char* path);
};
