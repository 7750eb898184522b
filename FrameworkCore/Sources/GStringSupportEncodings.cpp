// Guessing the encoding of raw bytes, and finding an encoding that holds a
// text exactly.
#include "GStringSupport.h"

#include "GASCIIEncoding.h"
#include "GBufferSupport.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncoding.h"
#include "GShiftJISEncoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PSystem.h"

namespace {

enum { cExact = 1 };

bool MachineIsLittleEndian()
{
    return PSystem::GetMachineByteOrder() == 0;
}

bool IsUnicode(const GEncoding* encoding)
{
    return encoding && encoding->GetASCIIDescription() == GUnicodeEncoding::GetInstance()->GetASCIIDescription();
}

// Tried in this order when the caller names no candidates. An encoding that
// is not there (no platform encoding factory) is left out.
GTable<GEncoding*> DefaultCandidates()
{
    GEncoding* const all[] = {GASCIIEncoding::GetInstance(),     GWinAnsiEncoding::GetInstance(),
                              GMacRomanEncoding::GetInstance(),  GPlatformEncoding::GetInstance(),
                              GPDFDocEncoding::GetInstance(),    GShiftJISEncoding::GetInstance(),
                              GUnicodeEncoding::GetInstance()};
    GTable<GEncoding*> candidates;
    for (GEncoding* encoding : all)
        if (encoding)
            candidates.Append(encoding);
    return candidates;
}

// A UTF-16 byte-order mark makes the rest UTF-16 of the mark's order.
bool AssignMarkedUnicode(const GBuffer& bytes, GString& out)
{
    if (bytes.GetLength() < 2)
        return false;
    const bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
    const bool littleEndian = bytes[0] == 0xFF && bytes[1] == 0xFE;
    if (!bigEndian && !littleEndian)
        return false;
    GBuffer units = bytes.GetSubBuffer(2, -1);
    if (littleEndian != MachineIsLittleEndian())
        GBufferSupport::SwapUnicodeBytes(units);
    GBufferSupport::RemoveUnicodeLanguageTags(units);
    GBufferSupport::StripTrailingZeroes(units, true);
    out.Set(units, GUnicodeEncoding::GetInstance(), true);
    return true;
}

// 8-bit text has no zero byte, or zero bytes only at its end.
bool LooksEightBit(const GBuffer& bytes)
{
    bool zeroSeen = false;
    for (int32_t i = 0; i < bytes.GetLength(); ++i) {
        if (bytes[i] == 0)
            zeroSeen = true;
        else if (zeroSeen)
            return false;
    }
    return true;
}

GTable<GEncoding*> CandidatesFor(const GBuffer& bytes, const GTable<GEncoding*>& given)
{
    const bool eightBit = LooksEightBit(bytes);
    if (given.GetCount() == 0) {
        if (eightBit)
            return DefaultCandidates();
        GTable<GEncoding*> unicodeOnly;
        unicodeOnly.Append(GUnicodeEncoding::GetInstance());
        return unicodeOnly;
    }
    if (eightBit)
        return given;
    GTable<GEncoding*> unicodeOnly;
    for (int32_t i = 0; i < given.GetCount(); ++i) {
        if (IsUnicode(given[i])) {
            unicodeOnly.Append(given[i]);
            break;
        }
    }
    return unicodeOnly;
}

// Unmarked UTF-16 whose zero bytes all sit at one place of the pairs is taken
// as text of mostly 8-bit characters: the zeros are the high bytes, so zeros
// first on a little-endian machine mean the other byte order.
void GuessUnicodeByteOrder(GBuffer& units)
{
    bool zeroFirst = false;
    bool zeroSecond = false;
    for (int32_t i = 0; i + 1 < units.GetLength(); i += 2) {
        zeroFirst = zeroFirst || units[i] == 0;
        zeroSecond = zeroSecond || units[i + 1] == 0;
    }
    if (zeroFirst == zeroSecond)
        return;
    if (zeroFirst == MachineIsLittleEndian())
        GBufferSupport::SwapUnicodeBytes(units);
}

}  // namespace

bool GStringSupport::AssignEncoding(const GBuffer& bytes, GString& out)
{
    return AssignEncoding(bytes, out, GTable<GEncoding*>());
}

bool GStringSupport::AssignEncoding(const GBuffer& bytes, GString& out, const GTable<GEncoding*>& candidates)
{
    if (AssignMarkedUnicode(bytes, out))
        return true;
    const GTable<GEncoding*> tried = CandidatesFor(bytes, candidates);
    for (int32_t i = 0; i < tried.GetCount(); ++i) {
        GEncoding* const encoding = tried[i];
        const bool unicode = IsUnicode(encoding);
        GBuffer copy(bytes);
        GBufferSupport::StripTrailingZeroes(copy, unicode);
        if (unicode)
            GuessUnicodeByteOrder(copy);
        GBuffer converted;
        if (GUnicodeEncoding::GetInstance()->ConvertFrom(copy, encoding, converted) == cExact) {
            out.Set(copy, encoding, true);
            return true;
        }
    }
    out.Clear();
    return false;
}

bool GStringSupport::GetBuffer(const GString& text, GBuffer& out)
{
    return GetBuffer(text, out, GTable<GEncoding*>());
}

bool GStringSupport::GetBuffer(const GString& text, GBuffer& out, const GTable<GEncoding*>& candidates)
{
    const GTable<GEncoding*> tried = candidates.GetCount() > 0 ? candidates : DefaultCandidates();
    for (int32_t i = 0; i < tried.GetCount(); ++i)
        if (text.GetBuffer(out, tried[i]) == cExact)
            return true;
    out.Clear();
    return false;
}
