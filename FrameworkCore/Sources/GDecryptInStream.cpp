#include "GDecryptInStream.h"

#include "GBuffer.h"
#include "GScramblerTransform.h"

GDecryptInStream::GDecryptInStream(GInStream& source) : mSource(&source), mOwnsSource(false) {}

GDecryptInStream::GDecryptInStream(GInStream* source) : mSource(source), mOwnsSource(true) {}

GDecryptInStream::~GDecryptInStream()
{
    if (mOwnsSource)
        delete mSource;
}

GInStream* GDecryptInStream::CreateClone() const
{
    return nullptr;
}

int32_t GDecryptInStream::Read(GBuffer& out, int32_t max)
{
    const int32_t got = mSource->Read(out, max);
    if (got > 0) {
        unsigned char* bytes = out.GetWritePtr();
        for (int32_t i = 0; i < out.GetLength(); ++i)
            bytes[i] = GScramblerTransform::Unscramble(bytes[i]);
    }
    return got;
}

void GDecryptInStream::Reset() {}
