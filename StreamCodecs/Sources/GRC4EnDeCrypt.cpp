// The filter uses OpenSSL's low-level RC4 calls, deprecated since 3.0; asking
// for the 1.1 interface keeps them declared without deprecation warnings.
#define OPENSSL_API_COMPAT 0x10100000L

#include "GRC4EnDeCrypt.h"

#include <openssl/rc4.h>

#include <cstring>
#include <memory>

#include "GSimpleException.h"

namespace {

const int32_t cInvalidParameter = 40017;

GAutoPtr<GInStream, GDeletePtr> Borrowed(GInStream& source)
{
    GAutoPtr<GInStream, GDeletePtr> p(&source);
    p.Release();
    return p;
}

}  // namespace

GRC4EnDeCrypt::GRC4EnDeCrypt(GInStream& source, const GBuffer& key)
    : mSource(Borrowed(source)), mState(nullptr), mKey(key)
{
    CommonConstructor();
}

GRC4EnDeCrypt::GRC4EnDeCrypt(GInStream* source, const GBuffer& key) : mSource(source), mState(nullptr), mKey(key)
{
    CommonConstructor();
}

GRC4EnDeCrypt::~GRC4EnDeCrypt()
{
    delete mState;
}

void GRC4EnDeCrypt::CommonConstructor()
{
    // With a length of 0 the key schedule would read past the key.
    if (mKey.IsEmpty())
        throw GSimpleException(cInvalidParameter);
    mState = new RC4_KEY;
    prepareKey();
}

void GRC4EnDeCrypt::prepareKey()
{
    RC4_set_key(mState, mKey.GetLength(), mKey.GetPtr());
}

int32_t GRC4EnDeCrypt::Read(GBuffer& out, int32_t max)
{
    // A request of nothing is not passed on: it reads nothing.
    if (max < 1) {
        out.Clear();
        return -1;
    }
    const int32_t got = mSource->Read(out, max);
    if (got > 0) {
        unsigned char* bytes = out.GetWritePtr();
        RC4(mState, size_t(got), bytes, bytes);
    }
    return got;
}

void GRC4EnDeCrypt::Reset()
{
    mSource->Reset();
    prepareKey();
}

GInStream* GRC4EnDeCrypt::CreateClone() const
{
    GInStream* source = mSource->CreateClone();
    if (!source)
        return nullptr;
    std::unique_ptr<GRC4EnDeCrypt> clone(new GRC4EnDeCrypt(source, mKey));
    std::memcpy(clone->mState, mState, sizeof(RC4_KEY));
    return clone.release();
}
