#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GInStream.h"

// ASCII base-85 text to bytes, as PDF's ASCII85Decode reads it: five
// characters from "!" to "u" give four bytes, "z" gives four zero bytes, "~>"
// ends the data (so does the end of the source), white space is skipped
// everywhere, also between "~" and ">". A short last group of 2 to 4
// characters gives 1 to 3 bytes. Throws GSimpleException 2452 on any other
// character, on "z" inside a group, on "~" without ">" and on a group whose
// value does not fit in 32 bits; 2453 when the data ends after a single
// character of a group. The reference form borrows the source, the pointer
// form owns it.
class GASCII85Decode : public GInStream {
public:
    explicit GASCII85Decode(GInStream& source);
    explicit GASCII85Decode(GInStream* source);
    ~GASCII85Decode() override;
    GASCII85Decode& operator=(const GASCII85Decode&) = delete;

    // A copy over the source's clone, with the same decoded bytes held and the
    // same characters read ahead. Null when the source cannot be cloned.
    GInStream* CreateClone() const override;
    // A request of 0 or fewer bytes gives -1 and reads nothing.
    int32_t Read(GBuffer& out, int32_t max) override;
    void Reset() override;

private:
    // Owns a clone of the other's source (null when it has none).
    GASCII85Decode(const GASCII85Decode& other);

    // The next source character; false at the end of the source.
    bool GetNextByte(unsigned char& c)
    {
        if (mReadPos >= mReadBuffer.GetLength() && !FillBuffer())
            return false;
        c = mReadBuffer.GetPtr()[mReadPos++];
        return true;
    }
    bool FillBuffer();
    // Collects the characters of one group (a "z" as "!!!!!") and gives
    // their number; sets the end at "~>" or the source's end.
    int32_t PrepareDataForDecode(GBuffer& group);
    // Appends the bytes of a group of 2 to 5 characters.
    static void DecodeBytes(const GBuffer& group, GBuffer& out);
    // Decodes the whole groups that lie plainly in the read buffer (five
    // digits in a row, or "z") into to, at most room bytes; gives the count.
    int32_t DecodeWholeGroups(unsigned char* to, int32_t room);

    GInStream* mSource;
    bool mOwnsSource;
    GBuffer mSurplus;
    bool mEndReached;
    GBuffer mReadBuffer;
    int32_t mReadPos;
};
