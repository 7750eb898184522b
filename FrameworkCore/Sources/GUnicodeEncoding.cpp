/*
 * Converts UTF-16 text to and from the other encodings and keeps the process-wide glyph-name and
 * compatibility tables. Text of another encoding becomes Unicode through that encoding's own
 * ConvertTo, since ConvertFrom only hands the work over. ConvertTo overloads, chosen by the
 * target's type, turn UTF-16 into single-byte text through each encoding's table and a reverse
 * table of bytes. Initialize builds the reverse tables and the dictionaries and Finalize deletes
 * them; before Initialize the lookups return nothing. A unit's glyph name sits in sGlyphNames
 * until a second name arrives, which moves the unit to sGlyphNameTables with its preferred name
 * first.
 */
#include "GUnicodeEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GBuffer.h"
#include "GCharCode.h"
#include "GCustomEncoding.h"
#include "GDict.h"
#include "GEncodingTables.h"
#include "GPlatformEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GSharedObject.h"
#include "GTable.h"

// Units with exactly one glyph name; AddGlyphName keeps each unit in this dictionary or in
// sGlyphNameTables, never both.
GDict<char16_t, GBuffer>* GUnicodeEncoding::sGlyphNames = nullptr;
GDict<char16_t, GTable<GBuffer>>* GUnicodeEncoding::sGlyphNameTables = nullptr;
// Each glyph name to its unit, for GetCharCode.
GDict<GBuffer, char16_t>* GUnicodeEncoding::sCharCodes = nullptr;
GDict<char16_t, char16_t>* GUnicodeEncoding::sUnicodeCompatCharsDict = nullptr;
// For each unit below 256, the lowest byte that maps to it, or 0 where none does; filled by
// BuildReverseTables.
unsigned char GUnicodeEncoding::sMacRomanBytes[256];
unsigned char GUnicodeEncoding::sWinAnsiBytes[256];
unsigned char GUnicodeEncoding::sPDFDocBytes[256];

namespace {

const unsigned char cWinAnsiBullet = 0x95;

// "a" followed by the decimal text that formatting its number gives back
// ("a1", "a202"; not "a01", "a+1" or "ab"): the glyph names of the Dingbats.
bool IsDingbatName(const GBuffer& name)
{
    const char* text = reinterpret_cast<const char*>(name.GetPtr());
    if (name.GetLength() < 2 || text[0] != 'a')
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text + 1, &end, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return false;
    char canonical[16];
    std::snprintf(canonical, sizeof canonical, "%d", int32_t(value));
    return std::strcmp(canonical, text + 1) == 0;
}

// Whether a new name goes before the first name of a value's names.
bool GoesFirst(const GBuffer& newName, const GBuffer& first)
{
    const bool newIsDingbat = IsDingbatName(newName);
    const bool firstIsDingbat = IsDingbatName(first);
    // A name that is not a Dingbat name goes before one that is; otherwise the shorter wins, so
    // "xy" goes before "xyz", and on a tie the first name stays.
    if (firstIsDingbat != newIsDingbat)
        return firstIsDingbat;
    return newName.GetLength() < first.GetLength();
}

void InsertByPreference(GTable<GBuffer>& names, const GBuffer& name)
{
    // Only the first name is compared: a name that loses is appended, so the names after the first
    // keep the order in which they came.
    if (GoesFirst(name, names[0]))
        names.Insert(0, name);
    else
        names.Append(name);
}

// UTF-16 to a single-byte encoding: the reverse table below 256, else the
// first byte whose table value is the unit.
int32_t FromUnicodeByTables(const GBuffer& src, GBuffer& dst, const char16_t* table,
                            const unsigned char* reverse, bool winAnsi)
{
    const int32_t units = src.GetLength() / 2;
    dst.Clear();
    dst.Allocate(units);
    int32_t result = 1;
    for (int32_t i = 0; i < units; ++i) {
        const char16_t unit = src.GetWordAt(i);
        unsigned char byte = 0;
        if (unit < 256) {
            byte = reverse[unit];
        } else if (winAnsi && unit == 0x2022) {
            byte = cWinAnsiBullet;
        } else {
            // A linear search from byte 1, so the lowest matching byte wins, as in the reverse
            // tables.
            for (int b = 1; b < 256 && byte == 0; ++b)
                if (table[b] == unit)
                    byte = static_cast<unsigned char>(b);
        }
        // Zero from either path means the unit has no byte: the default character stands in and
        // the result becomes 2.
        if (byte == 0) {
            byte = static_cast<unsigned char>(GEncoding::GetDefaultCharacter());
            result = 2;
        }
        dst += byte;
    }
    return result;
}

}  // namespace

GUnicodeEncoding::GUnicodeEncoding() = default;

GUnicodeEncoding::~GUnicodeEncoding() = default;

void GUnicodeEncoding::SetInstance(GUnicodeEncoding* encoding) { sTheUnicodeEncoding = encoding; }

const GUnicodeEncoding& GUnicodeEncoding::GetConverter()
{
    // The set instance comes first; without one, every call returns the same spare.
    if (const GUnicodeEncoding* instance = GetInstance())
        return *instance;
    // Kept for the life of the process: strings may outlive the singleton.
    static GUnicodeEncoding* const sSpare = [] {
        auto* spare = new GUnicodeEncoding;
        spare->Acquire();
        return spare;
    }();
    return *sSpare;
}

void GUnicodeEncoding::BuildReverseTables()
{
    // Cleared first so that a repeated Initialize starts from no mappings, since 0 marks a unit
    // with no byte.
    std::memset(sMacRomanBytes, 0, sizeof sMacRomanBytes);
    std::memset(sWinAnsiBytes, 0, sizeof sWinAnsiBytes);
    std::memset(sPDFDocBytes, 0, sizeof sPDFDocBytes);
    const struct {
        const char16_t* table;
        unsigned char* reverse;
    } encodings[] = {{cMacRomanUnicodeTable, sMacRomanBytes},
                     {cWinAnsiUnicodeTable, sWinAnsiBytes},
                     {cPDFDocUnicodeTable, sPDFDocBytes}};
    // Bytes are visited in ascending order, so the first byte recorded for a unit is its lowest;
    // units at or above 256 stay out and are searched for at conversion.
    for (int b = 0; b < 256; ++b) {
        for (const auto& e : encodings) {
            const char16_t unit = e.table[b];
            // The lowest byte of a character wins.
            if (unit != 0 && unit < 256 && e.reverse[unit] == 0)
                e.reverse[unit] = static_cast<unsigned char>(b);
        }
    }
}

void GUnicodeEncoding::AddGlyphName(char16_t unit, const GBuffer& name)
{
    // Every name maps to its unit, whatever other names the unit has.
    sCharCodes->Set(name, unit);
    // A second name moves the unit from sGlyphNames into a table of two in sGlyphNameTables,
    // ordered by preference.
    if (GBuffer* single = sGlyphNames->Lookup(unit)) {
        GTable<GBuffer> names;
        names.Append(*single);
        InsertByPreference(names, name);
        sGlyphNameTables->Set(unit, names);
        sGlyphNames->Remove(unit);
    } else if (GTable<GBuffer>* names = sGlyphNameTables->Lookup(unit)) {
        InsertByPreference(*names, name);
    } else {
        sGlyphNames->Set(unit, name);
    }
}

void GUnicodeEncoding::Initialize()
{
    // Deletes the dictionaries of any earlier Initialize before new ones are made.
    Finalize();
    BuildReverseTables();

    sUnicodeCompatCharsDict = new GDict<char16_t, char16_t>;
    // The pair list ends at a pair whose character is 0.
    for (const GCompatCharPair* pair = cUnicodeCompatChars; pair->character != 0; ++pair)
        sUnicodeCompatCharsDict->Set(pair->character, pair->replacement);

    sGlyphNames = new GDict<char16_t, GBuffer>;
    sGlyphNameTables = new GDict<char16_t, GTable<GBuffer>>;
    sCharCodes = new GDict<GBuffer, char16_t>;
    // Names are added in list order, so for a unit with several names the earliest stays first
    // unless a later one is preferred over it.
    for (const GGlyphListEntry& entry : cGlyphList) {
        GBuffer name;
        name.SetFromStatic(entry.name);
        AddGlyphName(entry.unicode, name);
    }
}

void GUnicodeEncoding::Finalize()
{
    delete sGlyphNames;
    sGlyphNames = nullptr;
    delete sGlyphNameTables;
    sGlyphNameTables = nullptr;
    delete sCharCodes;
    sCharCodes = nullptr;
    delete sUnicodeCompatCharsDict;
    sUnicodeCompatCharsDict = nullptr;
}

const GDict<GBuffer, char16_t>& GUnicodeEncoding::GetCharCodes()
{
    // Before Initialize or after Finalize, callers get an empty dictionary.
    static const GDict<GBuffer, char16_t> sNone;
    return sCharCodes ? *sCharCodes : sNone;
}

int32_t GUnicodeEncoding::ConvertFrom(const GBuffer& src, const GEncoding* srcEncoding,
                                      GBuffer& dst) const
{
    // The source encoding's ConvertTo chooses the conversion; this encoding only names the target.
    return srcEncoding->ConvertTo(src, this, dst);
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GPDFDocEncoding*, GBuffer& dst) const
{
    return FromUnicodeByTables(src, dst, cPDFDocUnicodeTable, sPDFDocBytes, false);
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GCustomEncoding* target,
                                    GBuffer& dst) const
{
    return target->ConvertFromUnicode(src, dst);
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GWinAnsiEncoding*, GBuffer& dst) const
{
    return FromUnicodeByTables(src, dst, cWinAnsiUnicodeTable, sWinAnsiBytes, true);
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GASCIIEncoding*, GBuffer& dst) const
{
    const int32_t units = src.GetLength() / 2;
    dst.Clear();
    dst.Allocate(units);
    int32_t result = 1;
    for (int32_t i = 0; i < units; ++i) {
        const char16_t unit = src.GetWordAt(i);
        // A unit stays as its own byte when it is below 256 and the ASCII table has a character
        // for it; otherwise the default character stands in and the result is 2.
        if (unit < 256 && cASCIIUnicodeTable[unit] != 0) {
            dst += static_cast<unsigned char>(unit);
        } else {
            dst += static_cast<unsigned char>(GetDefaultCharacter());
            result = 2;
        }
    }
    return result;
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GMacRomanEncoding*,
                                    GBuffer& dst) const
{
    return FromUnicodeByTables(src, dst, cMacRomanUnicodeTable, sMacRomanBytes, false);
}

int32_t GUnicodeEncoding::ConvertTo(const GBuffer& src, const GUnicodeEncoding*, GBuffer& dst) const
{
    dst = src;
    return 1;
}

void GUnicodeEncoding::GetGlyphNameTable(const GCharCode& code, GTable<GBuffer>& names) const
{
    names.RemoveAll();
    // A code of one or two bytes is read as one unit; other lengths, or tables not yet built, give
    // no names. sGlyphNames and sGlyphNameTables are built and deleted together.
    if (code.GetLength() == 0 || code.GetLength() > 2 || sGlyphNames == nullptr)
        return;
    const char16_t unit = char16_t(uint32_t(code));
    if (const GBuffer* single = sGlyphNames->Lookup(unit))
        names.Append(*single);
    else if (const GTable<GBuffer>* several = sGlyphNameTables->Lookup(unit))
        names = *several;
}

bool GUnicodeEncoding::GetGlyphName(const GCharCode& code, GBuffer& name) const
{
    name.Clear();
    GTable<GBuffer> names;
    GetGlyphNameTable(code, names);
    if (names.GetCount() == 0)
        return false;
    // The first name of the table is the preferred one.
    name = names[0];
    return true;
}

void GUnicodeEncoding::GetCharCode(const GBuffer& name, GCharCode& code) const
{
    code.Clear();
    if (sCharCodes == nullptr)
        return;
    if (const char16_t* unit = sCharCodes->Lookup(name))
        code.Set(*unit);
}

bool GUnicodeEncoding::GetCompatChar(const GCharCode& code, GCharCode& replacement) const
{
    // Only a code of two bytes, one unit, can have a compatibility character.
    if (code.GetLength() != 2 || sUnicodeCompatCharsDict == nullptr)
        return false;
    const char16_t* unit = sUnicodeCompatCharsDict->Lookup(char16_t(uint32_t(code)));
    if (unit == nullptr)
        return false;
    replacement.Set(*unit);
    return true;
}

const GBuffer& GUnicodeEncoding::GetASCIIDescription() const { return sUnicodeDescription; }

void GUnicodeEncoding::Normalize(GBuffer& text) const { EnsureComposedUnicode(text); }

GBuffer& GUnicodeEncoding::EnsureComposedUnicode(GBuffer& text) const
{
    // Without a platform layer there is no composed form to bring the text into.
    if (GPlatformEncodingFactory::GetInstance() != nullptr)
        if (GPlatformEncoding* platform = GPlatformEncoding::GetInstance())
            platform->ComposeUnicode(text);
    return text;
}

int32_t GUnicodeEncoding::GetLength(const unsigned char* text) const
{
    if (text == nullptr)
        return 0;
    int32_t length = 0;
    // Scans two bytes at a time up to a pair of zero bytes at an even offset; the length is in
    // bytes, so 00 41 00 00 gives 2.
    while (text[length] != 0 || text[length + 1] != 0)
        length += 2;
    return length;
}
