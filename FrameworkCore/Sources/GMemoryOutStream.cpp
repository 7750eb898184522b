/*
 * Output stream that appends every write to a byte buffer; the buffer is borrowed by reference or
 * owned and deleted when passed by pointer.
 */
#include "GMemoryOutStream.h"

#include "GBuffer.h"

GMemoryOutStream::GMemoryOutStream(GBuffer& buffer) : mBuffer(&buffer), mOwnsBuffer(false) {}

GMemoryOutStream::GMemoryOutStream(GBuffer* buffer) : mBuffer(buffer), mOwnsBuffer(true) {}

GMemoryOutStream::~GMemoryOutStream()
{
    if (mOwnsBuffer)
        delete mBuffer;
}

int32_t GMemoryOutStream::Write(const GBuffer& data)
{
    *mBuffer += data;
    return data.GetLength();
}
