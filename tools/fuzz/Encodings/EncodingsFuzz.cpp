// Conversions between the encodings over arbitrary bytes: the built-in ones,
// UTF-8, UTF-16 and the code pages through the platform (1252, 932, 437, 850,
// 10000). UTF-16 to UTF-8 and back is the identity whenever the first step is
// exact (U+0000 reads back with the lossy result, as the UTF-8 reader gives
// every zero byte); text read exactly from any encoding, written back to it and read
// again is the same text (from UTF-8, a U+0000 that came from the overlong
// C0 80 reads back lossy, as above).
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GASCIIEncoding.h"
#include "GMacExpertEncoding.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncodingFactory.h"
#include "GStandardEncoding.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"
#include "PWinPlatformEncoding.h"

namespace {

const int32_t cExact = 1;

// An encoding of a DOS or Mac code page, which the factory hands out to
// nobody; it holds a reference of its own for the process's life, since every
// string made in it takes one and gives it back.
const GEncoding* Kept(int32_t codePage)
{
    const GEncoding* encoding = new PWinPlatformEncoding(codePage);
    encoding->Acquire();
    return encoding;
}

const GEncoding* CodePage(int32_t codePage)
{
    static const GEncoding* const dosUS = Kept(437);
    static const GEncoding* const dosLatin1 = Kept(850);
    static const GEncoding* const mac = Kept(10000);
    return codePage == 437 ? dosUS : codePage == 850 ? dosLatin1 : mac;
}

const GEncoding* PickEncoding(uint8_t index)
{
    GPlatformEncodingFactory* factory = GPlatformEncodingFactory::GetInstance();
    switch (index % 13) {
    case 0: return GUnicodeEncoding::GetInstance();
    case 1: return GUTF8Encoding::GetInstance();
    case 2: return GWinAnsiEncoding::GetInstance();
    case 3: return GMacRomanEncoding::GetInstance();
    case 4: return GASCIIEncoding::GetInstance();
    case 5: return GPDFDocEncoding::GetInstance();
    case 6: return GStandardEncoding::GetInstance();
    case 7: return GMacExpertEncoding::GetInstance();
    case 8: return factory->GetSystemEncoding();
    case 9: return factory->GetShiftJISEncoding();
    case 10: return CodePage(437);
    case 11: return CodePage(850);
    default: return CodePage(10000);
    }
}

bool HasZeroUnit(const GBuffer& utf16)
{
    const uint8_t* units = utf16.GetPtr();
    for (int32_t i = 0; i + 1 < utf16.GetLength(); i += 2)
        if (units[i] == 0 && units[i + 1] == 0)
            return true;
    return false;
}

void CheckUtf8RoundTrip(const GBuffer& text)
{
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    const GEncoding* utf8 = GUTF8Encoding::GetInstance();
    // Whole units only: a conversion never reads half a unit.
    const GBuffer utf16(text.GetPtr(), text.GetLength() / 2 * 2);
    GBuffer bytes, back;
    if (utf8->ConvertFrom(utf16, unicode, bytes) != cExact)
        return;
    // U+0000 comes back with result 2 (lossy), as every UTF-8 zero byte does.
    const int32_t result = unicode->ConvertFrom(bytes, utf8, back);
    if ((result & 4) != 0 || !(back == utf16))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const GEncoding* source = PickEncoding(input.TakeByte());
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    if (!source)
        std::abort();
    const GBuffer bytes(input.Rest(), int32_t(input.RestSize()));
    GBuffer utf16;
    const int32_t read = unicode->ConvertFrom(bytes, source, utf16);
    if (read < 1 || read > 7)
        std::abort();  // exact, lossy, failed, or a combination of them
    CheckUtf8RoundTrip(utf16);
    if (source == unicode)
        CheckUtf8RoundTrip(bytes);
    if (read == cExact) {
        GBuffer written, again;
        if (source->ConvertFrom(utf16, unicode, written) == cExact) {
            // The UTF-8 reader takes the overlong C0 80 as U+0000 exactly, but
            // U+0000 writes as a zero byte, which reads back lossy.
            const int32_t back = unicode->ConvertFrom(written, source, again);
            const bool lossyZero = source == GUTF8Encoding::GetInstance() && HasZeroUnit(utf16);
            if (!(again == utf16) || (back != cExact && !(lossyZero && (back & 4) == 0)))
                std::abort();
        }
    }
    // Through the string too: composed comparison and hashing.
    const GString text(bytes, source, true);
    text.GetHash();
    GBuffer out;
    text.GetBuffer(out, GUTF8Encoding::GetInstance());
    return 0;
}
