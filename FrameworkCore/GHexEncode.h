#pragma once
#include <cstdint>

#include "GInStream.h"

// Bytes to lower-case hexadecimal text, two digits per byte, high half first,
// optionally followed by the end marker ">". When a request ends between the
// two digits of a byte, the second is carried into the next request. The
// reference form borrows the source, the pointer form owns it. Not copyable.
class GHexEncode : public GInStream {
public:
    GHexEncode(GInStream& source, bool appendEndMarker);
    GHexEncode(GInStream* source, bool appendEndMarker);
    ~GHexEncode() override;
    GHexEncode(const GHexEncode&) = delete;
    GHexEncode& operator=(const GHexEncode&) = delete;

    // A new encoder over the source's clone, which stands after the last byte
    // begun: a carried digit is not part of the clone. Null when the source
    // cannot be cloned.
    GInStream* CreateClone() const override;
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    GInStream* mSource;
    bool mOwnsSource;
    char mCarriedDigit;  // 0: none
    bool mAtEnd;
    bool mAppendEndMarker;
};
