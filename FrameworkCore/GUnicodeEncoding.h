#pragma once
#include "GEncoding.h"
#include "GSharedObject.h"

class GBuffer;
template <class K, class V> class GDict;
template <class T> class GTable;

// "UnicodeEncoding": UTF-16 in the machine's byte order, the hub of every
// conversion. Owns the glyph list (glyph names to UTF-16 values and back for
// all encodings), the compatibility characters, direct conversions from UTF-16
// to ASCII, MacRoman, WinAnsi and PDFDoc, and the normal (composed) form of
// Unicode text, which the platform encoding defines.
//
// Initialize builds the static dictionaries once at start-up; Finalize deletes
// them. Glyph look-ups need them; the conversions do not.
class GUnicodeEncoding : public GEncoding {
public:
    GUnicodeEncoding();

    // In line: every comparison and hash of text asks for it first.
    static GUnicodeEncoding* GetInstance() { return sTheUnicodeEncoding.Get(); }
    static void SetInstance(GUnicodeEncoding* encoding);

    static void Initialize();
    static void Finalize();
    // Glyph name -> UTF-16 value.
    static const GDict<GBuffer, char16_t>& GetCharCodes();

    int32_t ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                        GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GPDFDocEncoding* target,
                      GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GCustomEncoding* target,
                      GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GWinAnsiEncoding* target,
                      GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GASCIIEncoding* target,
                      GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GMacRomanEncoding* target,
                      GBuffer& dst) const override;
    int32_t ConvertTo(const GBuffer& src, const GUnicodeEncoding* target,
                      GBuffer& dst) const override;
    // A one-byte code stands for the UTF-16 value of its byte.
    bool GetGlyphName(const GCharCode& code, GBuffer& name) const override;
    // The two-byte code of the name's value.
    void GetCharCode(const GBuffer& name, GCharCode& code) const override;
    const GBuffer& GetASCIIDescription() const override;
    // Composes the text (EnsureComposedUnicode).
    void Normalize(GBuffer& text) const override;
    // Twice the number of units before the first zero unit.
    int32_t GetLength(const unsigned char* text) const override;

    // Every glyph name of the code's value, the preferred one first.
    virtual void GetGlyphNameTable(const GCharCode& code, GTable<GBuffer>& names) const;
    // The replacement of a compatibility character (two-byte codes only);
    // false and `replacement` unchanged when there is none.
    virtual bool GetCompatChar(const GCharCode& code, GCharCode& replacement) const;
    // Composes the UTF-16 text in place with the platform encoding.
    virtual GBuffer& EnsureComposedUnicode(GBuffer& text) const;

    static const GBuffer sUnicodeDescription;

private:
    friend class GEncoding;
    friend class GASCIIEncoding;
    friend class GCustomEncoding;
    friend class GUTF8Encoding;
    friend class GStandardEncoding;
    friend class GMacExpertEncoding;

    ~GUnicodeEncoding() override;

    // The singleton, or while none is installed an instance kept for the
    // conversions of encodings that strings still hold.
    static const GUnicodeEncoding& GetConverter();
    static void BuildReverseTables();
    static void AddGlyphName(char16_t unit, const GBuffer& name);

    static GSharedObject<GUnicodeEncoding> sTheUnicodeEncoding;
    static GDict<char16_t, GBuffer>* sGlyphNames;
    static GDict<char16_t, GTable<GBuffer>>* sGlyphNameTables;
    static GDict<GBuffer, char16_t>* sCharCodes;
    static GDict<char16_t, char16_t>* sUnicodeCompatCharsDict;
    static unsigned char sMacRomanBytes[256];
    static unsigned char sWinAnsiBytes[256];
    static unsigned char sPDFDocBytes[256];
};
