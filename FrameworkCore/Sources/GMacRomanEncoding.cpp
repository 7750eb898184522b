/*
 * Builds the Mac Roman single-byte encoding from glyph names in the shared Latin table, then adds
 * a Unicode value for each byte that has one.
 */
#include "GMacRomanEncoding.h"

#include "GEncodingTables.h"

GMacRomanEncoding::GMacRomanEncoding() : GSimpleEncoding(sMacRomanDescription)
{
    GBuffer name;
    for (const GLatinCharacterRow& row : cLatinCharacterTable) {
        // A zero code marks a character that this encoding lacks.
        if (row.macRoman == 0)
            continue;
        name.SetFromStatic(row.name);
        AddMapping(row.macRoman, name);
    }
    for (int b = 0; b < 256; ++b)
        if (cMacRomanUnicodeTable[b] != 0)
            AddMapping(static_cast<unsigned char>(b), cMacRomanUnicodeTable[b]);
}

GMacRomanEncoding* GMacRomanEncoding::GetInstance() { return sMacRomanEncoding.Get(); }

void GMacRomanEncoding::SetInstance(GMacRomanEncoding* encoding) { sMacRomanEncoding = encoding; }
