#include "GMacExpertEncoding.h"

#include "GEncodingTables.h"
#include "GUnicodeEncoding.h"

// The values come from the glyph list (most of them private-use characters),
// so the Unicode encoding must be initialised.
GMacExpertEncoding::GMacExpertEncoding() : GSimpleEncoding(sMacExpertDescription)
{
    const GUnicodeEncoding& unicode = GUnicodeEncoding::GetConverter();
    GBuffer name;
    GCharCode code;
    for (const GMacExpertRow& row : cMacExpertTable) {
        name.SetFromStatic(row.name);
        unicode.GetCharCode(name, code);
        AddMapping(row.code, name, code, false);
    }
}

GMacExpertEncoding* GMacExpertEncoding::GetInstance() { return sMacExpertEncoding.Get(); }

void GMacExpertEncoding::SetInstance(GMacExpertEncoding* encoding) { sMacExpertEncoding = encoding; }
