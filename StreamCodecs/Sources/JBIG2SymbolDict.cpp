/*
 * A symbol dictionary segment that owns the symbol bitmaps handed to it.
 */
#include "JBIG2SymbolDict.h"

JBIG2SymbolDict::JBIG2SymbolDict(uint32_t number, std::vector<std::unique_ptr<JBIG2Bitmap>> symbols)
    : JBIG2Segment(number), mSymbols(std::move(symbols))
{
}
