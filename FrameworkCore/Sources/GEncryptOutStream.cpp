#include "GEncryptOutStream.h"

#include "GBuffer.h"
#include "GScramblerTransform.h"

GEncryptOutStream::GEncryptOutStream(GOutStream& target) : mTarget(&target), mOwnsTarget(false) {}

GEncryptOutStream::GEncryptOutStream(GOutStream* target) : mTarget(target), mOwnsTarget(true) {}

GEncryptOutStream::~GEncryptOutStream()
{
    if (mOwnsTarget)
        delete mTarget;
}

int32_t GEncryptOutStream::Write(const GBuffer& data)
{
    GBuffer scrambled(data);
    unsigned char* bytes = scrambled.GetWritePtr();
    for (int32_t i = 0; i < scrambled.GetLength(); ++i)
        bytes[i] = GScramblerTransform::Scramble(bytes[i]);
    return mTarget->Write(scrambled);
}
