#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// Bytes to ASCII base-85 text, as PDF's ASCII85Decode reads it: every four
// bytes give five characters from "!" to "u", four zero bytes give "z", a last
// group of 1 to 3 bytes gives 2 to 4 characters, and "~>" ends the text. One
// unbroken run of characters, without line breaks. A source that delivers
// fewer bytes than asked is taken to have ended. The reference form borrows
// the source, the pointer form owns it. Not copyable.
class GASCII85Encode : public GInStream {
public:
    explicit GASCII85Encode(GInStream& source);
    explicit GASCII85Encode(GInStream* source);
    ~GASCII85Encode() override;
    GASCII85Encode(const GASCII85Encode&) = delete;
    GASCII85Encode& operator=(const GASCII85Encode&) = delete;

    // A new encoder over the source's clone with the same characters held.
    // Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer characters gives 0, or -1 once "~>" is
    // delivered.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Appends the code of four bytes; gives the number of characters (5 or 1).
    static int32_t EncodeBytes(const unsigned char* bytes, GBuffer& out);
    // Appends the first count + 1 characters of a last group of 1 to 3 bytes.
    static void EncodeBytesPartial(const unsigned char* bytes, int32_t count, GBuffer& out);

    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mSurplus;
    bool mEndWritten;
};
