#pragma once
#include <cstdint>

#include "GOutStream.h"

// The framework's byte scrambler: obscures each byte with a fixed reversible
// transform that takes no key (no encryption). Flush and Reset are not passed
// to the target. The reference form borrows the target, the pointer form owns
// it. Not copyable.
class GEncryptOutStream : public GOutStream {
public:
    explicit GEncryptOutStream(GOutStream& target);
    explicit GEncryptOutStream(GOutStream* target);
    ~GEncryptOutStream() override;
    GEncryptOutStream(const GEncryptOutStream&) = delete;
    GEncryptOutStream& operator=(const GEncryptOutStream&) = delete;

    // Returns what the target's Write returned.
    int32_t Write(const GBuffer& data) override;

private:
    GOutStream* mTarget;
    bool mOwnsTarget;
};
