#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GOutStream.h"
#include "GSharedObject.h"

class GEncoding;
class GString;

// Writes text in one encoding to a byte stream: strings, quoted strings with
// the escapes of the dictionary text form, and the platform line end. A UTF-16
// text starts with the byte-order mark of the machine's order; no other
// encoding gets a mark. Flush, Skip and Reset are not passed to the target.
// The reference form borrows the target, the pointer form owns it (deleted,
// not flushed, with the stream). Not copyable.
class GText2BinStream : public GOutStream {
public:
    GText2BinStream(GOutStream& target, GEncoding* encoding);
    GText2BinStream(GOutStream* target, GEncoding* encoding);
    ~GText2BinStream() override;
    GText2BinStream(const GText2BinStream&) = delete;
    GText2BinStream& operator=(const GText2BinStream&) = delete;

    // Raw bytes; returns what the target returned.
    int32_t Write(const GBuffer& data) override;
    // The string in the stream's encoding.
    void Write(const GString& text);
    // A zero-terminated ASCII text.
    void Write(const char* text);
    void WriteEOL();
    void WriteQuotedString(const GString& text);

    GEncoding* GetEncoding() const { return mEncoding.Get(); }
    // A null encoding stands for ASCII.
    void SetEncoding(GEncoding* encoding, bool writeMark);

private:
    GSharedObject<GEncoding> mEncoding;
    GOutStream* mTarget;
    bool mOwnsTarget;
    bool mLineEndNeedsCR;
    bool mLineEndNeedsLF;
    GBuffer mCarriageReturn;
    GBuffer mLineFeed;
};
