#pragma once
#include "GBuffer.h"
#include "GString.h"
#include "GTable.h"

// The plug-in's interface languages, in this order: "enUS", "deDE", "esES",
// "frFR", "itIT", "nlNL", "jaJA", "plPL". Appended to what the table holds.
void GetSupportedUILanguages(GTable<GBuffer>& languages);

// The user's interface language when the plug-in supports it, else "enUS".
GString GetUILanguage();
