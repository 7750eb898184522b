#pragma once
#include <cstdint>

#include "GDict.h"
#include "GString.h"
#include "GTable.h"

class GStringPoolTable;

// The process-wide store of user-visible texts: one table of numbered texts per
// language code ("enUS", "deDE", ...), plus "Neutral" for texts that do not
// depend on the language. A lookup by id alone tries "Neutral", then the
// current language, then "enUS"; a lookup in a named language tries that
// table only. Missing ids give the empty text.
//
// All state is static and unlocked: the pool is used between Initialize and
// Finalize on the thread that runs the user interface. References returned
// point into the tables and stay valid until the pool changes.
class GStringPool {
public:
    // Sets the current language for the life of a scope.
    class TempLanguageForcer {
    public:
        // SetLanguage(language); a language without a table leaves "enUS"
        // current.
        explicit TempLanguageForcer(const GString& language);
        TempLanguageForcer(const TempLanguageForcer& other) = default;
        TempLanguageForcer& operator=(const TempLanguageForcer& other) = delete;
        // Makes the saved language current again.
        ~TempLanguageForcer();
        // Whether the current language differs from the one saved.
        bool WasForced() const;

    private:
        GString mSavedLanguage;
    };

    // "Neutral" (ASCII) between Initialize and Finalize, empty outside.
    static const GString& cNeutral;

    static void Initialize();
    static void Finalize();

    static void GetLanguage(GString& language);
    // Makes the language current when it has a table (reading its string files
    // on its first request); otherwise makes "enUS" current and answers false.
    static bool SetLanguage(const GString& language);

    // By id: "Neutral", the current language, then "enUS".
    static const GString& GetString(int32_t id);
    static bool GetString(int32_t id, GString& out);
    // In one language only, without fallback.
    static const GString& GetString(const GString& language, int32_t id);
    static bool GetString(const GString& language, int32_t id, GString& out);
    // The texts of consecutive ids from first on, up to the first id that no
    // table of the lookup by id holds.
    static void GetStringList(int32_t first, GTable<GString>& out);
    static GTable<GString>* GetStringList(int32_t first);

    // The language's table, made and registered when missing. Compiled tables
    // and string files fill tables through it.
    static GStringPoolTable& GetTable(const GString& language);
    // "enUS" cannot be removed; removing the current language makes "enUS"
    // current.
    static void DeleteLanguage(const GString& language);

    // The languages with tables (in order of creation, "enUS" first) and those
    // of the string files; computed once and kept until Finalize.
    static const GTable<GString>& GetAvailableLanguages();
    static int32_t GetNumAvailableLanguages();

private:
    // The developer dump walks the registered tables.
    friend class GStringPoolSupport;

    static GStringPoolTable* GetStringPoolTable(const GString& language);
    static GStringPoolTable* FindRegisteredTable(const GString& language);
    // Gives `table` to the dictionary under `language`; deletes it when that
    // fails (no memory), then throws on.
    static GStringPoolTable* Register(const GString& language, GStringPoolTable* table);
    static const GString* FindByID(int32_t id);

    static GDict<GString, GStringPoolTable*> sStringPoolTables;
    // The tables the lookup by id uses; the "Neutral" one outlives its
    // removal by DeleteLanguage until Finalize.
    static GStringPoolTable* sNeutralTable;
    static GStringPoolTable* sEnglishTable;
    static GStringPoolTable* sCurrentLanguageTable;
    static GString sCurrentLanguage;
    static GString sNeutralCode;
    static GTable<GString> sLanguages;
    // Languages whose string files were looked for on demand, each at most once.
    static GTable<GString> sLanguagesRead;
    static GTable<GString> sAvailableLanguages;
    static bool sAvailableLanguagesCached;
};
