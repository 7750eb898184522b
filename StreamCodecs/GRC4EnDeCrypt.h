#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBuffer.h"
#include "GInStream.h"

struct rc4_key_st;

// Combines the bytes of its source with the RC4 key stream (OpenSSL's key
// schedule and stream function); encrypting and decrypting are the same
// operation. Each Read asks the source once for the requested count and
// delivers exactly what it got, so the key stream advances by the bytes
// delivered and pieces of any size give the same output. An empty key throws
// GSimpleException 40017: the key schedule needs at least one byte. The
// reference form borrows the source, the pointer form owns it. Not copyable:
// CreateClone duplicates a filter.
class GRC4EnDeCrypt : public GInStream {
public:
    GRC4EnDeCrypt(GInStream& source, const GBuffer& key);
    GRC4EnDeCrypt(GInStream* source, const GBuffer& key);
    ~GRC4EnDeCrypt() override;
    GRC4EnDeCrypt(const GRC4EnDeCrypt&) = delete;
    GRC4EnDeCrypt& operator=(const GRC4EnDeCrypt&) = delete;

    // A new filter over the source's clone that takes over the whole key
    // state (both indices and the table), so it goes on at the same key-stream
    // position. Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // The source's answer, with a positive count of bytes transformed. A
    // request of 0 or fewer bytes reads nothing and gives -1.
    int32_t Read(GBuffer& out, int32_t max) override;
    // Restarts the source and the key stream.
    void Reset() override;

private:
    void CommonConstructor();
    // Sets the key state up from the stored key.
    void prepareKey();

    GAutoPtr<GInStream, GDeletePtr> mSource;
    rc4_key_st* mState;
    GBuffer mKey;
};
