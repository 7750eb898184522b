#pragma once
#include "GEncoding.h"

// An encoding that converts from UTF-16 by itself (ConvertFromUnicode), with a
// fallback through glyph names when that is not exact: every character of the
// source is looked up by its glyph name in this encoding.
class GCustomEncoding : public GEncoding {
public:
    using GEncoding::ConvertTo;

    int32_t ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                        GBuffer& dst) const override;
    // UTF-16 in machine order into this encoding.
    virtual int32_t ConvertFromUnicode(const GBuffer& utf16, GBuffer& dst) const = 0;

protected:
    GCustomEncoding() = default;
    ~GCustomEncoding() override = default;

private:
    // Converts src character by character through glyph names; false when a
    // character has no glyph name or this encoding lacks it.
    bool ConvertByGlyphNames(const GBuffer& src, const GEncoding* srcEncoding, GBuffer& dst) const;
};
