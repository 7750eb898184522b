#include "GWinAnsiEncoding.h"

#include "GEncodingTables.h"

namespace {

const unsigned char cBulletByte = 149;
const char16_t cBullet = 0x2022;

}  // namespace

GWinAnsiEncoding::GWinAnsiEncoding() : GSimpleEncoding(sWinAnsiDescription)
{
    GBuffer name;
    // First, so that U+2022 and "bullet" convert back to 0x95 rather than to
    // the lower bytes that also show a bullet.
    name.SetFromStatic("bullet");
    AddMapping(cBulletByte, name, cBullet);
    for (const GLatinCharacterRow& row : cLatinCharacterTable) {
        if (row.winAnsi == 0)
            continue;
        name.SetFromStatic(row.name);
        AddMapping(row.winAnsi, name);
    }
    // The bytes left undefined show a bullet.
    name.SetFromStatic("bullet");
    for (int b = 33; b < 256; ++b)
        if (!HasMapping(static_cast<unsigned char>(b)))
            AddMapping(static_cast<unsigned char>(b), name);
    for (int b = 0; b < 256; ++b)
        if (cWinAnsiUnicodeTable[b] != 0)
            AddMapping(static_cast<unsigned char>(b), cWinAnsiUnicodeTable[b]);
}

GWinAnsiEncoding* GWinAnsiEncoding::GetInstance() { return sWinAnsiEncoding.Get(); }

void GWinAnsiEncoding::SetInstance(GWinAnsiEncoding* encoding) { sWinAnsiEncoding = encoding; }
