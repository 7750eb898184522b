#pragma once
#include <cstdint>

class GBuffer;
class GString;

// GString's comparisons, hash and conversion to UTF-16 without the
// conversion, where GUTF16Reader shows that the result is the same: the
// answers are those of the composed UTF-16 forms (GString::GetBuffer with the
// Unicode encoding), and whenever the bytes cannot tell, the caller is told to
// take the way of the conversion.
class GUTF16Form {
public:
    enum : int { cUnknown = 2 };

    // -1, 0 or 1 as the UTF-16 forms order (GBuffer's order of their bytes in
    // machine order), or cUnknown.
    static int Compare(const GString& a, const GString& b);
    // GBuffer::GetHash of the UTF-16 form; false when unknown.
    static bool Hash(const GString& text, uint32_t& hash);
    // The UTF-16 form of ASCII text of an ASCII-compatible encoding, or of
    // valid UTF-8 text below U+0300 (composed already), with the
    // conversion's result; false (and `out` untouched) for any other text.
    static bool Widen(const GString& text, GBuffer& out, int32_t& result);
};
