#pragma once
#include <cstdint>

#include "GInStream.h"

// Hexadecimal text to bytes, as the ASCIIHex filter reads it: two digits of
// either case per byte, white space ignored, ">" ends the data and completes
// an odd final digit with 0. Any other byte throws GSimpleException 2452.
// The reference form borrows the source, the pointer form owns it. Not
// copyable.
class GHexDecode : public GInStream {
public:
    explicit GHexDecode(GInStream& source);
    explicit GHexDecode(GInStream* source);
    ~GHexDecode() override;
    GHexDecode(const GHexDecode&) = delete;
    GHexDecode& operator=(const GHexDecode&) = delete;

    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes returns 0 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    static bool IsValidByte(unsigned char c);
    static unsigned char DecodeBytes(unsigned char high, unsigned char low);

    GInStream* mSource;
    bool mOwnsSource;
    bool mAtEnd;
};
