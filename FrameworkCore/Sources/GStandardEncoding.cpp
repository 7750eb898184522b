/*
 * Builds the standard simple encoding from the shared Latin character table: each row with a
 * nonzero standard code is mapped to its glyph name and to the Unicode code that name gives. The
 * process-wide instance is read and replaced through a shared holder.
 */
#include "GStandardEncoding.h"

#include "GEncodingTables.h"
#include "GUnicodeEncoding.h"

// The values come from the glyph list, so the Unicode encoding must be initialised.
GStandardEncoding::GStandardEncoding() : GSimpleEncoding(sStandardDescription)
{
    const GUnicodeEncoding& unicode = GUnicodeEncoding::GetConverter();
    GBuffer name;
    GCharCode code;
    for (const GLatinCharacterRow& row : cLatinCharacterTable) {
        // Rows with code 0 have no place in this encoding and are skipped.
        if (row.standard == 0)
            continue;
        name.SetFromStatic(row.name);
        unicode.GetCharCode(name, code);
        AddMapping(row.standard, name, code, false);
    }
}

GStandardEncoding* GStandardEncoding::GetInstance() { return sStandardEncoding.Get(); }

void GStandardEncoding::SetInstance(GStandardEncoding* encoding) { sStandardEncoding = encoding; }
