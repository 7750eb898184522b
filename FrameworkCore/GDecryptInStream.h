#pragma once
#include <cstdint>

#include "GInStream.h"

// Undoes the byte scrambler of GEncryptOutStream, byte by byte. It can be
// neither cloned (CreateClone gives null) nor reset (Reset does nothing, not
// even to its source). The reference form borrows the source, the pointer form
// owns it. Not copyable.
class GDecryptInStream : public GInStream {
public:
    explicit GDecryptInStream(GInStream& source);
    explicit GDecryptInStream(GInStream* source);
    ~GDecryptInStream() override;
    GDecryptInStream(const GDecryptInStream&) = delete;
    GDecryptInStream& operator=(const GDecryptInStream&) = delete;

    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    GInStream* mSource;
    bool mOwnsSource;
};
