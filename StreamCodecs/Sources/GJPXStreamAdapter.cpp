/*
 * Bridges GInStream and GOutStream to OpenJPEG's opj_stream callbacks. The reading constructor
 * takes a source and its length, and the writing constructor takes a target and a base offset.
 * Each callback receives the adapter as user data. Each one catches any exception, stores it in
 * mFailure and reports failure to OpenJPEG, and from then on every callback fails at once. After
 * the library call returns, the caller must call Rethrow so the stored exception surfaces as
 * itself.
 */
#include "GJPXStreamAdapter.h"

#include <openjpeg.h>

#include <cstring>

#include "GBuffer.h"
#include "GInStream.h"
#include "GMemoryException.h"
#include "GOutStream.h"

namespace {
const size_t cBufferSize = 8192;
// size_t(-1) is OpenJPEG's failure result for read and write callbacks.
const size_t cFailed = size_t(-1);
}  // namespace

GJPXStreamAdapter::GJPXStreamAdapter(GInStream& source, uint64_t length)
    : mSource(&source), mTarget(nullptr), mBase(0), mStream(opj_stream_create(cBufferSize, OPJ_TRUE))
{
    if (!mStream)
        throw GMemoryException();
    // No free function is passed, so destroying the stream leaves the adapter alone. The
    // destructor destroys the stream instead.
    opj_stream_set_user_data(Stream(), this, nullptr);
    opj_stream_set_user_data_length(Stream(), length);
    opj_stream_set_read_function(Stream(), &GJPXStreamAdapter::ReadCallback);
    opj_stream_set_skip_function(Stream(), &GJPXStreamAdapter::SkipCallback);
    opj_stream_set_seek_function(Stream(), &GJPXStreamAdapter::SeekCallback);
}

GJPXStreamAdapter::GJPXStreamAdapter(GOutStream& target, int64_t base)
    : mSource(nullptr), mTarget(&target), mBase(base), mStream(opj_stream_create(cBufferSize, OPJ_FALSE))
{
    if (!mStream)
        throw GMemoryException();
    opj_stream_set_user_data(Stream(), this, nullptr);
    opj_stream_set_write_function(Stream(), &GJPXStreamAdapter::WriteCallback);
    opj_stream_set_skip_function(Stream(), &GJPXStreamAdapter::SkipCallback);
    opj_stream_set_seek_function(Stream(), &GJPXStreamAdapter::SeekCallback);
}

GJPXStreamAdapter::~GJPXStreamAdapter()
{
    opj_stream_destroy(Stream());
}

void GJPXStreamAdapter::Rethrow() const
{
    if (mFailure)
        std::rethrow_exception(mFailure);
}

size_t GJPXStreamAdapter::ReadCallback(void* buffer, size_t count, void* data)
{
    GJPXStreamAdapter* self = static_cast<GJPXStreamAdapter*>(data);
    // A callback for the wrong direction returns 0. After a stored failure, a read reports the
    // failure value.
    if (!self->mSource || self->mFailure)
        return self->mSource ? cFailed : 0;
    try {
        GBuffer piece;
        // GInStream::Read takes an int32_t, so a request of 2^31 bytes or more is cut to
        // INT32_MAX.
        const int32_t want = int32_t(count < size_t(INT32_MAX) ? count : size_t(INT32_MAX));
        const int32_t got = self->mSource->Read(piece, want);
        // End of data (0) and errors (negative) both go back to OpenJPEG as failure.
        if (got < 1)
            return cFailed;
        std::memcpy(buffer, piece.GetPtr(), size_t(got));
        return size_t(got);
    } catch (...) {
        self->mFailure = std::current_exception();
        return cFailed;
    }
}

size_t GJPXStreamAdapter::WriteCallback(void* buffer, size_t count, void* data)
{
    GJPXStreamAdapter* self = static_cast<GJPXStreamAdapter*>(data);
    if (!self->mTarget || self->mFailure)
        return self->mTarget ? cFailed : 0;
    try {
        const GBuffer piece(static_cast<const unsigned char*>(buffer), int32_t(count));
        const int32_t written = self->mTarget->Write(piece);
        return written < 0 ? cFailed : size_t(written);
    } catch (...) {
        self->mFailure = std::current_exception();
        return cFailed;
    }
}

int64_t GJPXStreamAdapter::SkipCallback(int64_t count, void* data)
{
    GJPXStreamAdapter* self = static_cast<GJPXStreamAdapter*>(data);
    if (self->mFailure)
        return -1;
    try {
        // The result of the stream's Skip is passed through unchanged as the skipped count.
        if (self->mSource)
            return self->mSource->Skip(count);
        return self->mTarget->Skip(count);
    } catch (...) {
        self->mFailure = std::current_exception();
        return -1;
    }
}

int GJPXStreamAdapter::SeekCallback(int64_t offset, void* data)
{
    GJPXStreamAdapter* self = static_cast<GJPXStreamAdapter*>(data);
    if (self->mFailure)
        return OPJ_FALSE;
    try {
        if (self->mSource) {
            // A seek is a rewind followed by a skip to the offset, and it succeeds only if the
            // skip covers the whole distance.
            self->mSource->Reset();
            return self->mSource->Skip(offset) == offset ? OPJ_TRUE : OPJ_FALSE;
        }
        self->mTarget->Reset();
        // On the write side, offsets are shifted by mBase so that OpenJPEG's offset 0 is the first
        // byte after the header. With a base of 85, a seek to 10 skips 95 bytes.
        return self->mTarget->Skip(self->mBase + offset) == self->mBase + offset ? OPJ_TRUE : OPJ_FALSE;
    } catch (...) {
        self->mFailure = std::current_exception();
        return OPJ_FALSE;
    }
}
