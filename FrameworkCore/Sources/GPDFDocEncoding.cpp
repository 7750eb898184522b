/*
 * Builds the PDFDoc single-byte encoding from glyph names in the shared Latin table, then adds a
 * Unicode value for each byte that has one.
 */
#include "GPDFDocEncoding.h"

#include "GEncodingTables.h"

GPDFDocEncoding::GPDFDocEncoding() : GSimpleEncoding(sPDFDocDescription)
{
    GBuffer name;
    for (const GLatinCharacterRow& row : cLatinCharacterTable) {
        // A zero code marks a character that this encoding lacks.
        if (row.pdfDoc == 0)
            continue;
        name.SetFromStatic(row.name);
        AddMapping(row.pdfDoc, name);
    }
    for (int b = 0; b < 256; ++b)
        if (cPDFDocUnicodeTable[b] != 0)
            AddMapping(static_cast<unsigned char>(b), cPDFDocUnicodeTable[b]);
}

GPDFDocEncoding* GPDFDocEncoding::GetInstance() { return sPDFDocEncoding.Get(); }

void GPDFDocEncoding::SetInstance(GPDFDocEncoding* encoding) { sPDFDocEncoding = encoding; }
