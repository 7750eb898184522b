#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GPlatformEncoding.h"

// The encoding of one Windows code page, converted by the system's code-page
// functions. Named "WinPlatformEncoding_CodePage" and the code page's number.
// The factory (PWinPlatformEncodingFactory) hands out one shared object per
// code page, so strings in one code page share their encoding object.
class PWinPlatformEncoding : public GPlatformEncoding {
public:
    explicit PWinPlatformEncoding(int32_t codePage);

    using GPlatformEncoding::ConvertTo;
    // Invalid byte sequences make the strict conversion fail; the result is
    // then 4 with the platform's permissive conversion in dst (its
    // replacement characters), or 4 with an empty dst when that fails too.
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                      GBuffer& dst) const override;
    const GBuffer& GetASCIIDescription() const override;
    // The code page's lead bytes, as the system's code-page tables give them.
    bool IsLeadByte(unsigned char byte) const override;
    // Characters the code page lacks become the default character (result 2).
    int32_t ConvertFromUnicode(const GBuffer& utf16, GBuffer& dst) const override;
    // The platform's precomposed form; text it cannot fold stays as it is.
    GBuffer& ComposeUnicode(GBuffer& text) const override;

protected:
    ~PWinPlatformEncoding() override;

private:
    int32_t mCodePage;
    GBuffer mDescription;
    bool mLeadBytes[256] = {};
};
