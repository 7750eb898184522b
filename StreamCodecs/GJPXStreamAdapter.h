#pragma once
#include <cstdint>
#include <exception>

class GInStream;
class GOutStream;

// One OpenJPEG stream over a framework stream, for one coding run: reads
// from a GInStream while decoding, writes to a GOutStream while encoding,
// through an 8,192-byte buffer. Seeking from the start resets the stream
// and skips. An exception of the framework stream never crosses OpenJPEG:
// the callback keeps it and reports failure, and Rethrow raises it after
// the library returned.
class GJPXStreamAdapter {
public:
    // Decoding: the source holds length bytes of code stream.
    GJPXStreamAdapter(GInStream& source, uint64_t length);
    // Encoding, into a target that holds base bytes before the code stream:
    // seeks count from there.
    GJPXStreamAdapter(GOutStream& target, int64_t base);
    ~GJPXStreamAdapter();
    GJPXStreamAdapter(const GJPXStreamAdapter&) = delete;
    GJPXStreamAdapter& operator=(const GJPXStreamAdapter&) = delete;

    // The opj_stream_t pointer.
    void* Get() const { return mStream; }
    // Raises what a callback caught, if anything.
    void Rethrow() const;

private:
    static size_t ReadCallback(void* buffer, size_t count, void* self);
    static size_t WriteCallback(void* buffer, size_t count, void* self);
    static int64_t SkipCallback(int64_t count, void* self);
    static int SeekCallback(int64_t offset, void* self);
    void** Stream() const { return static_cast<void**>(mStream); }

    GInStream* mSource;
    GOutStream* mTarget;
    int64_t mBase;
    void* mStream;
    std::exception_ptr mFailure;
};
