/*
 * Keeps one static table of strings per language code. Initialize creates the English and Neutral
 * tables and must run before any lookup. A lookup by id tries Neutral, then the current language,
 * then English. GetStringPoolTable loads a language's files at most once through
 * GStringPoolSupport::ReadDefaultStringFile. During that load the file reader calls GetTable,
 * which creates and registers the table. Registered tables are owned by the dictionary and freed
 * by DeleteLanguage or Finalize, except Neutral, which lookups keep until Finalize.
 */
#include "GStringPool.h"

#include <cstdint>

#include "GDictIterator.h"
#include "GStringPoolSupport.h"
#include "GStringPoolTable.h"

// This table may be unregistered by DeleteLanguage and still be owned here; Finalize frees it.
GStringPoolTable* GStringPool::sNeutralTable = nullptr;
GStringPoolTable* GStringPool::sEnglishTable = nullptr;
GStringPoolTable* GStringPool::sCurrentLanguageTable = nullptr;
// The first GetAvailableLanguages call sets this flag, and only Finalize clears it.
bool GStringPool::sAvailableLanguagesCached = false;

namespace {

GString English()
{
    return GString("enUS");
}

}  // namespace

void GStringPool::Initialize()
{
    if (sEnglishTable)
        Finalize();  // a second start begins from scratch rather than leaking
    sCurrentLanguage = English();
    sLanguages.Append(sCurrentLanguage);
    sEnglishTable = Register(sCurrentLanguage, new GStringPoolTable);
    sCurrentLanguageTable = sEnglishTable;
    sNeutralCode = GString("Neutral");
    sNeutralTable = Register(sNeutralCode, new GStringPoolTable);
}

// Takes ownership of table: on success the dictionary holds it; if Set throws, the table is
// deleted and the exception propagates.
GStringPoolTable* GStringPool::Register(const GString& language, GStringPoolTable* table)
{
    try {
        sStringPoolTables.Set(language, table);
    } catch (...) {
        // Out of memory: the dictionary kept nothing; the table is ours.
        delete table;
        throw;
    }
    return table;
}

void GStringPool::Finalize()
{
    bool neutralRegistered = false;
    {
        GDictIterator<GString, GStringPoolTable*> it(sStringPoolTables);
        GStringPoolTable* table;
        while (it.GetNextValue(table)) {
            // This records whether Neutral was deleted with the registered tables, so it is not
            // deleted a second time below.
            neutralRegistered = neutralRegistered || table == sNeutralTable;
            delete table;
        }
    }
    // DeleteLanguage of "Neutral" unregisters the table the lookup by id still
    // uses; it goes now.
    if (!neutralRegistered)
        delete sNeutralTable;
    sStringPoolTables.RemoveAll();
    sLanguagesRead.RemoveAll();
    sLanguages.RemoveAll();
    sAvailableLanguagesCached = false;
    sNeutralTable = nullptr;
    sEnglishTable = nullptr;
    sCurrentLanguageTable = nullptr;
    sCurrentLanguage.Clear();
    sNeutralCode.Clear();
}

void GStringPool::GetLanguage(GString& language)
{
    language = sCurrentLanguage;
}

bool GStringPool::SetLanguage(const GString& language)
{
    // This may parse string files for the language. An unknown language falls back to English:
    // SetLanguage("frFR") with no table and no files leaves "enUS" current and returns false.
    const bool found = GetStringPoolTable(language) != nullptr;
    // A copy: the caller may pass sCurrentLanguage itself.
    const GString code = found ? language : English();
    sCurrentLanguage = code;
    sCurrentLanguageTable = FindRegisteredTable(sCurrentLanguage);
    return found;
}

const GString* GStringPool::FindByID(int32_t id)
{
    // Neutral comes first, then the current language, then English; null tables are skipped, so
    // before Initialize every id finds nothing.
    for (const GStringPoolTable* table : {sNeutralTable, sCurrentLanguageTable, sEnglishTable}) {
        if (!table)
            continue;
        if (const GString* text = table->FindStringForID(id))
            return text;
    }
    return nullptr;
}

const GString& GStringPool::GetString(int32_t id)
{
    const GString* text = FindByID(id);
    return text ? *text : GString::cEmptyString;
}

bool GStringPool::GetString(int32_t id, GString& out)
{
    const GString* text = FindByID(id);
    if (!text) {
        out.Clear();
        return false;
    }
    out = *text;
    return true;
}

const GString& GStringPool::GetString(const GString& language, int32_t id)
{
    const GStringPoolTable* table = GetStringPoolTable(language);
    const GString* text = table ? table->FindStringForID(id) : nullptr;
    return text ? *text : GString::cEmptyString;
}

bool GStringPool::GetString(const GString& language, int32_t id, GString& out)
{
    const GStringPoolTable* table = GetStringPoolTable(language);
    const GString* text = table ? table->FindStringForID(id) : nullptr;
    if (!text) {
        out.Clear();
        return false;
    }
    out = *text;
    return true;
}

void GStringPool::GetStringList(int32_t first, GTable<GString>& out)
{
    out.RemoveAll();
    // A 64-bit counter lets id INT32_MAX be tried without overflow. The list stops at the first
    // missing id: with ids 10 and 11 present and 12 absent, first = 10 yields two strings.
    for (int64_t id = first; id <= INT32_MAX; ++id) {
        const GString* text = FindByID(int32_t(id));
        if (!text)
            break;
        out.Append(*text);
    }
}

GTable<GString>* GStringPool::GetStringList(int32_t first)
{
    // The caller owns the returned list.
    auto* list = new GTable<GString>;
    GetStringList(first, *list);
    return list;
}

GStringPoolTable* GStringPool::FindRegisteredTable(const GString& language)
{
    GStringPoolTable** table = sStringPoolTables.Lookup(language);
    return table ? *table : nullptr;
}

GStringPoolTable* GStringPool::GetStringPoolTable(const GString& language)
{
    if (GStringPoolTable* table = FindRegisteredTable(language))
        return table;
    // Each language's files are looked for only once; a language whose files held no table stays
    // null without a second scan.
    if (sLanguagesRead.Find(language) >= 0)
        return nullptr;
    // A copy: the parse appends to sLanguages, where the caller's code may live.
    const GString code = language;
    sLanguagesRead.Append(code);
    // Each file's header makes the table it fills.
    GStringPoolSupport::ReadDefaultStringFile(code);
    // The table is looked up again because the reader registered it when a header named this
    // language; files whose headers name other languages leave this null.
    return FindRegisteredTable(code);
}

GStringPoolTable& GStringPool::GetTable(const GString& language)
{
    if (GStringPoolTable* table = FindRegisteredTable(language))
        return *table;
    GStringPoolTable* table = Register(language, new GStringPoolTable);
    // AddUnique keeps sLanguages free of duplicates; Initialize already appended English.
    sLanguages.AddUnique(language);
    return *table;
}

void GStringPool::DeleteLanguage(const GString& language)
{
    const GString english = English();
    // English is the fallback for SetLanguage and for lookups by id, so it is never deleted.
    if (language == english)
        return;
    if (language == sCurrentLanguage)
        SetLanguage(english);
    // A copy: the caller may pass an element of sLanguages.
    const GString code = language;
    sLanguages.Remove(code);
    GStringPoolTable* table = FindRegisteredTable(code);
    if (!table)
        return;
    sStringPoolTables.Remove(code);
    // The lookup by id keeps the "Neutral" table until Finalize.
    if (table != sNeutralTable)
        delete table;
}

const GTable<GString>& GStringPool::GetAvailableLanguages()
{
    if (!sAvailableLanguagesCached) {
        // The cached list is the registered languages plus those the strings folder offers,
        // without duplicates.
        sAvailableLanguages = sLanguages;
        GTable<GString> inFolder;
        GStringPoolSupport::GetDefaultAvailableLanguages(inFolder);
        for (int32_t i = 0; i < inFolder.GetCount(); ++i)
            sAvailableLanguages.AddUnique(inFolder[i]);
        sAvailableLanguagesCached = true;
    }
    return sAvailableLanguages;
}

int32_t GStringPool::GetNumAvailableLanguages()
{
    return GetAvailableLanguages().GetCount();
}

// Saves the current language, forces another for the object's lifetime, and restores the saved one
// in the destructor.
GStringPool::TempLanguageForcer::TempLanguageForcer(const GString& language)
    : mSavedLanguage(sCurrentLanguage)
{
    SetLanguage(language);
}

GStringPool::TempLanguageForcer::~TempLanguageForcer()
{
    SetLanguage(mSavedLanguage);
}

bool GStringPool::TempLanguageForcer::WasForced() const
{
    // This is false when the requested language equals the saved one, or when an unknown request
    // fell back to a saved English.
    return sCurrentLanguage != mSavedLanguage;
}
