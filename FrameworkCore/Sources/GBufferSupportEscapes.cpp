// Escapes and line ends of 8-bit and UTF-16 text.
#include "GBufferSupport.h"

#include "GBufferTextUnits.h"
#include "GEncoding.h"

// These line-end flags are shared by every escape and line-end conversion. Both start false, so
// until SetLineEnding is called PutLineEnd writes nothing.
bool GBufferSupport::sLineEndingNeedsCR = false;
bool GBufferSupport::sLineEndingNeedsLF = false;

namespace {

enum : char16_t { cTab = 9, cLF = 10, cCR = 13, cQuote = '"', cApostrophe = '\'', cBackSlash = '\\' };

template <class Unit>
bool IsBackSlash(Unit c)
{
    // Units of 256 and above never count as backslashes. Lower units are judged by their byte
    // value, so every value IsBackSlashCharacter accepts counts, in both widths.
    return c < 256 && GBufferSupport::IsBackSlashCharacter(static_cast<unsigned char>(c));
}

template <class Unit>
void PutLineEnd(GBuffer& out)
{
    if (GBufferSupport::sLineEndingNeedsCR)
        GBufferTextUnits<Unit>::Put(out, Unit(cCR));
    if (GBufferSupport::sLineEndingNeedsLF)
        GBufferTextUnits<Unit>::Put(out, Unit(cLF));
}

// True when c is CR or LF; a following unit of the other kind belongs to the
// same line end and is skipped by advancing i.
template <class Unit>
bool TakeLineEnd(const GBuffer& text, int32_t n, int32_t& i)
{
    using U = GBufferTextUnits<Unit>;
    const Unit c = U::At(text, i);
    if (c != cCR && c != cLF)
        return false;
    if (i + 1 < n) {
        const Unit next = U::At(text, i + 1);
        // A CR LF or LF CR pair makes one line end and uses both units, while CR CR or LF LF makes
        // two.
        if ((c == cCR && next == cLF) || (c == cLF && next == cCR))
            ++i;
    }
    return true;
}

template <class Unit>
void ReplaceSpecialChars(GBuffer& text)
{
    using U = GBufferTextUnits<Unit>;
    const int32_t n = U::Count(text);
    GBuffer out;
    // About one escape per four bytes is reserved ahead of time.
    out.Allocate(text.GetLength() + text.GetLength() / 4 + 2);
    for (int32_t i = 0; i < n; ++i) {
        const Unit c = U::At(text, i);
        if (TakeLineEnd<Unit>(text, n, i)) {
            U::Put(out, Unit(cBackSlash));
            U::Put(out, Unit('n'));
        } else if (c == cTab) {
            U::Put(out, Unit(cBackSlash));
            U::Put(out, Unit('t'));
        } else if (c == cQuote || c == cBackSlash) {
            U::Put(out, Unit(cBackSlash));
            U::Put(out, c);
        } else {
            U::Put(out, c);
        }
    }
    // In UTF-16 text an odd trailing byte is carried over; the 8-bit variant adds nothing here.
    U::CopyTail(text, out);
    text.Swap(out);
}

template <class Unit>
void ReplaceEscapeCodes(GBuffer& text)
{
    using U = GBufferTextUnits<Unit>;
    const int32_t n = U::Count(text);
    GBuffer out;
    out.Allocate(text.GetLength() + 2);
    for (int32_t i = 0; i < n; ++i) {
        const Unit c = U::At(text, i);
        // A backslash as the very last unit has nothing after it to escape and is copied as it is.
        if (!IsBackSlash(c) || i + 1 == n) {
            U::Put(out, c);
            continue;
        }
        const Unit d = U::At(text, ++i);
        if (d == cQuote || d == cApostrophe || IsBackSlash(d)) {
            U::Put(out, d);
        } else if (d == 'n') {
            // \n becomes the configured line end, which is empty when neither flag is set.
            PutLineEnd<Unit>(out);
        } else if (d == 't') {
            U::Put(out, Unit(cTab));
        } else {
            // An unknown escape keeps both of its units, so \x stays \x.
            U::Put(out, c);
            U::Put(out, d);
        }
    }
    U::CopyTail(text, out);
    text.Swap(out);
}

template <class Unit>
void PlatformLineEndings(GBuffer& text)
{
    using U = GBufferTextUnits<Unit>;
    const GBuffer in(text);
    const int32_t n = U::Count(in);
    GBuffer out;
    // When both flags are set, each one-unit line end can grow to two units, so twice the input
    // length is reserved.
    if (GBufferSupport::sLineEndingNeedsCR && GBufferSupport::sLineEndingNeedsLF)
        out.Allocate(2 * in.GetLength());
    bool afterCR = false;
    for (int32_t i = 0; i < n; ++i) {
        const Unit c = U::At(in, i);
        if (c == cCR) {
            PutLineEnd<Unit>(out);
        } else if (c == cLF) {
            // An LF straight after a CR belongs to the same line end and writes nothing. An LF CR
            // pair still gives two line ends, because afterCR only looks back one unit.
            if (!afterCR)
                PutLineEnd<Unit>(out);
        } else {
            U::Put(out, c);
        }
        afterCR = c == cCR;
    }
    U::CopyTail(in, out);
    text.Swap(out);
}

}  // namespace

void GBufferSupport::SetLineEnding(bool needsCR, bool needsLF)
{
    // The flags are static, so the change affects every later conversion in the process.
    sLineEndingNeedsCR = needsCR;
    sLineEndingNeedsLF = needsLF;
}

bool GBufferSupport::IsBackSlashCharacter(unsigned char c)
{
    return c == 92 || c == 128 || c == 165;
}

void GBufferSupport::UniReplaceSpecialChars(GBuffer& text)
{
    ReplaceSpecialChars<char16_t>(text);
}

void GBufferSupport::ASCIIReplaceSpecialChars(GBuffer& text)
{
    ReplaceSpecialChars<unsigned char>(text);
}

void GBufferSupport::UniReplaceEscapeCodes(GBuffer& text)
{
    ReplaceEscapeCodes<char16_t>(text);
}

void GBufferSupport::ASCIIReplaceEscapeCodes(GBuffer& text)
{
    ReplaceEscapeCodes<unsigned char>(text);
}

void GBufferSupport::UniReplaceSpecialEndCharsWithDefaultChar(GBuffer& text)
{
    using U = GBufferTextUnits<char16_t>;
    // The default character is cut to one byte and then widened, so it never takes a value above
    // 255.
    const char16_t defaultChar = static_cast<unsigned char>(GEncoding::GetDefaultCharacter());
    const int32_t n = U::Count(text);
    GBuffer out;
    out.Allocate(text.GetLength());
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = U::At(text, i);
        // A two-unit line end such as CR LF becomes a single default character.
        U::Put(out, TakeLineEnd<char16_t>(text, n, i) ? defaultChar : c);
    }
    U::CopyTail(text, out);
    text.Swap(out);
}

void GBufferSupport::ASCIIPlatformLineEndings(GBuffer& text)
{
    PlatformLineEndings<unsigned char>(text);
}

void GBufferSupport::UniPlatformLineEndings(GBuffer& text)
{
    PlatformLineEndings<char16_t>(text);
}
