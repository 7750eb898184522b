#pragma once
#include <atomic>
#include <cstdint>

#include "GThreadSafeRefCount.h"

class GASCIIEncoding;
class GBuffer;
class GCharCode;
class GCustomEncoding;
class GMacRomanEncoding;
class GPDFDocEncoding;
class GUnicodeEncoding;
class GWinAnsiEncoding;

// A character encoding: gives bytes their meaning as text. Every conversion
// passes through UTF-16 (the Unicode encoding), so no pair of encodings needs a
// table of its own. A conversion is asked of the target (ConvertFrom), which
// either converts by itself or hands the work back to the source through the
// ConvertTo overload for its own class.
//
// Conversions return a combination of these bits and never throw:
//   1  exact: every character was converted;
//   2  lossy: a character was replaced, as a rule by the default character;
//   4  failed: the output is empty, partial or converted by a looser rule.
// One step returns exactly one of them; two-step conversions OR their steps.
// The output buffer's old content is replaced.
//
// Encodings are shared and reference counted; they are destroyed only by the
// release of their last reference.
class GEncoding : public GThreadSafeRefCount {
public:
    // Converts src, which is in srcEncoding, into this encoding.
    virtual int32_t ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                                GBuffer& dst) const = 0;
    // Convert this encoding's bytes into the given target.
    virtual int32_t ConvertTo(const GBuffer& src, const GPDFDocEncoding* target,
                              GBuffer& dst) const;
    virtual int32_t ConvertTo(const GBuffer& src, const GCustomEncoding* target,
                              GBuffer& dst) const;
    virtual int32_t ConvertTo(const GBuffer& src, const GWinAnsiEncoding* target,
                              GBuffer& dst) const;
    virtual int32_t ConvertTo(const GBuffer& src, const GASCIIEncoding* target,
                              GBuffer& dst) const;
    virtual int32_t ConvertTo(const GBuffer& src, const GMacRomanEncoding* target,
                              GBuffer& dst) const;
    // This encoding's bytes as UTF-16 in machine order.
    virtual int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                              GBuffer& dst) const = 0;

    // The glyph name of a character code of this encoding; false and an empty
    // name when it has none.
    virtual bool GetGlyphName(const GCharCode& code, GBuffer& name) const = 0;
    // The code of a glyph name in this encoding; the empty code when none.
    virtual void GetCharCode(const GBuffer& name, GCharCode& code) const = 0;
    // The registered name.
    virtual const GBuffer& GetASCIIDescription() const = 0;
    virtual bool IsOfType(const GBuffer& description) const;
    // Brings text of this encoding into its normal form, in place.
    virtual void Normalize(GBuffer& text) const;
    // Byte length of a zero-terminated text in this encoding.
    virtual int32_t GetLength(const unsigned char* text) const;
    // Whether the byte starts a two-byte character (the double-byte code
    // pages): its second byte may look like an ASCII character, such as a
    // backslash, so a byte scanner must step over the pair. False here.
    virtual bool IsLeadByte(unsigned char byte) const;

    // How text of this encoding reads as UTF-16 straight from its bytes:
    // - cConverted: only the conversion tells;
    // - cPrintableASCII: the printable ASCII bytes (0x20 to 0x7E) convert as
    //   the very characters, each on its own (found out by converting them);
    // - cASCII: the ASCII encoding's conversion, one unit for every byte;
    // - cUTF8: the UTF-8 encoding's conversion.
    // Found out once for each encoding.
    enum class ByteForm : signed char { cConverted, cPrintableASCII, cASCII, cUTF8 };
    ByteForm GetByteForm() const
    {
        const signed char known = mByteForm.load(std::memory_order_relaxed);
        return known >= 0 ? ByteForm(known) : FindByteForm();
    }

    // Whether the printable ASCII bytes (0x20 to 0x7E) convert to UTF-16 as
    // the very characters, each on its own: text of such bytes then has the
    // bytes widened as its UTF-16 form.
    bool IsASCIICompatible() const { return GetByteForm() != ByteForm::cConverted; }

    // The character written for one that the target cannot represent. Only
    // 7-bit values are supported: it is written as one byte or one unit.
    static char GetDefaultCharacter() { return sDefaultCharacter; }
    static void SetDefaultCharacter(char c);

protected:
    GEncoding() = default;
    ~GEncoding() override = default;

    static char sDefaultCharacter;

private:
    ByteForm FindByteForm() const;
    bool FindASCIICompatible() const;

    // -1 until found out, then a ByteForm.
    mutable std::atomic<signed char> mByteForm{-1};

    // The base ConvertTo for a single-byte target: to UTF-16 with this
    // encoding, then from UTF-16 with the Unicode encoding's overload.
    template <class Target>
    int32_t ConvertThroughUnicode(const GBuffer& src, const Target* target, GBuffer& dst) const;
};
