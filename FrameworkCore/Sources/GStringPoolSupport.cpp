/*
 * Holds the string pool's shared settings: the product prefix, whether pools are closed, and
 * whether default file parameters are set. It maps encoding names from file headers to encoding
 * instances. It loads built-in string data into a language's table and converts language codes to
 * IETF tags.
 */
#include "GStringPoolSupport.h"

#include <cstring>

#include "GBuffer.h"
#include "GBufferSupport.h"
#include "GHexSupport.h"
#include "GMacRomanEncoding.h"
#include "GPlatformEncoding.h"
#include "GShiftJISEncoding.h"
#include "GStringPool.h"
#include "GStringPoolTable.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"

bool GStringPoolSupport::sDefaultStringFileParamsSet = false;
int32_t GStringPoolSupport::sMinVersion = 0;
int32_t GStringPoolSupport::sMaxVersion = 0;
int32_t GStringPoolSupport::sVersionLength = 0;
bool GStringPoolSupport::sStringPoolsClosed = false;

void GStringPoolSupport::Initialize() {}

void GStringPoolSupport::Finalize()
{
    sDefaultStringFileParamsSet = false;
}

void GStringPoolSupport::SetProductPrefix(const GString& prefix)
{
    sProductPrefix = prefix;
}

void GStringPoolSupport::CloseStringPools()
{
    sStringPoolsClosed = true;
}

void GStringPoolSupport::OpenStringPools()
{
    sStringPoolsClosed = false;
}

GEncoding* GStringPoolSupport::GetEncoding(const GBuffer& word)
{
    if (word == GBuffer("WinAnsiEncoding"))
        return GWinAnsiEncoding::GetInstance();
    if (word == GBuffer("MacRomanEncoding"))
        return GMacRomanEncoding::GetInstance();
    if (word == GBuffer("UnicodeEncoding"))
        return GUnicodeEncoding::GetInstance();
    if (word == GBuffer("ShiftJISEncoding"))
        return GShiftJISEncoding::GetInstance();
    if (word == GBuffer("UTF8Encoding"))
        return GUTF8Encoding::GetInstance();
    // Any other name gives null, which the file reader passes on to its text stream unchanged.
    return nullptr;
}

void GStringPoolSupport::AddStringPoolData(const GBuffer& language, const char* encodingName,
                                           const GStringPoolDataStruct* table, int32_t count, bool hex)
{
    GEncoding* encoding = GetEncoding(GBuffer(encodingName));
    // The language's table is created even when there is no data, so the language becomes
    // registered.
    GStringPoolTable& texts = GStringPool::GetTable(GString(language, encoding, true));
    if (!table)
        return;
    int32_t previous = -1;
    for (int32_t i = 0; i < count; ++i) {
        // An id of -1 means the previous id plus one, and the first entry's previous is -1: ids 5,
        // -1, -1 become 5, 6, 7. Unsigned arithmetic makes overflow wrap instead of being
        // undefined.
        const int32_t id = table[i].id == -1 ? int32_t(uint32_t(previous) + 1u) : table[i].id;
        GBuffer bytes;
        if (hex) {
            // Hex text is decoded into raw bytes in the named encoding; a null text gives empty
            // bytes.
            const char* digits = table[i].text ? table[i].text : "";
            GHexSupport::SetFromHexArray(reinterpret_cast<const unsigned char*>(digits),
                                         int32_t(std::strlen(digits)), bytes);
        } else {
            bytes = table[i].text;
            GBufferSupport::ASCIIPlatformLineEndings(bytes);
        }
        texts.SetDefaultString(id, GString(bytes, encoding, true), encoding);
        previous = id;
    }
}

GString GStringPoolSupport::ToIETF(const GString& language)
{
    if (language == GString("zhCN"))
        return GString("zh-Hans");
    if (language == GString("zhTW"))
        return GString("zh-Hant");
    // Other codes get a hyphen after two characters: "frFR" becomes "fr-FR".
    GString tag(language);
    tag.Insert(2, u'-');
    return tag;
}
