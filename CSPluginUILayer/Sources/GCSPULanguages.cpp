/*
 * Offers the plug-in's eight language codes to PSystem's preferred-language choice and decodes the
 * chosen code as an ASCII string.
 */
#include "GCSPULanguages.h"

#include "GASCIIEncoding.h"
#include "PSystem.h"

void GetSupportedUILanguages(GTable<GBuffer>& languages)
{
    for (const char* code : {"enUS", "deDE", "esES", "frFR", "itIT", "nlNL", "jaJA", "plPL"})
        languages.Append(GBuffer(code));
}

GString GetUILanguage()
{
    GTable<GBuffer> supported;
    GetSupportedUILanguages(supported);
    GBuffer code;
    PSystem::GetPreferredLanguage(supported, code);
    return GString(code, GASCIIEncoding::GetInstance(), false);
}
