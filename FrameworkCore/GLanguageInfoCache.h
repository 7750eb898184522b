#pragma once
#include "GDict.h"
#include "GLanguageInfo.h"
#include "GPathName.h"
#include "GString.h"
#include "GTable.h"

// The process-wide collection of string files' languages: code to name and
// name to code in the current script, for a user interface that offers the
// languages of the strings folder. Descriptions are only added, never
// refreshed. A cache file, when set, saves parsing the string files again on
// the next run: it is read when set and written when the instance goes.
//
// For codes it has no description of, it answers from the string pool's texts
// 921032 (Roman script) and 921033 (Japanese script) of that language. No
// lock: it is used on the thread that uses the string pool.
class GLanguageInfoCache {
public:
    // Of the 32-bit width the platform gives every enumeration, so that any
    // value a caller passes is one of the type's values (one that is neither
    // script gives no names); without a fixed type only 0 and 1 would be.
    enum LanguageScript : int32_t { eRomanScript = 0, eJapaneseScript = 1 };

    // The script is Japanese wherever the system can show it.
    GLanguageInfoCache();
    GLanguageInfoCache(const GLanguageInfoCache&) = delete;
    GLanguageInfoCache& operator=(const GLanguageInfoCache&) = delete;
    // Writes the cache file unless SetInstance did; never throws.
    ~GLanguageInfoCache();

    // Null when none is installed.
    static GLanguageInfoCache* GetInstance();
    // Writes the installed instance's cache file, deletes it and installs the
    // given one (null: none). An error writing the file reaches the caller,
    // after the exchange.
    static void SetInstance(GLanguageInfoCache* cache);

    // Remembers the path and reads the descriptions the file holds, unless it
    // is missing or in use.
    void SetCacheFile(const GPathName& path);
    void SetLanguageScript(LanguageScript script);
    // The description of the string file, made (by parsing the file, which
    // also loads its texts into the pool) when the path is new. The pointer
    // stays valid until the next description is added.
    const GLanguageInfo* AddLanguageInfo(const GPathName& stringFile);

    // The name in the current script, or the pool's text; empty when unknown.
    void GetLanguageName(const GString& languageID, GString& name) const;
    // The code of the name in the current script; "enUS" for the English
    // name; empty when unknown.
    void GetLanguageID(const GString& name, GString& languageID) const;
    const GString& GetLanguageNameRomanScript(const GString& languageID) const;
    const GString& GetLanguageNameJapaneseScript(const GString& languageID) const;

private:
    const GLanguageInfo* GetLanguageInfoFromID(const GString& languageID) const;
    const GLanguageInfo* GetLanguageInfoFromName(const GString& name) const;
    static GLanguageInfo* GetLanguageInfoFromFile(const GPathName& stringFile);
    // A description from a dictionary holding the four keys.
    void AddInfoFromParams(const GDict<GString, GString>& params);
    void ReadCacheFile();
    void WriteCache();

    static GLanguageInfoCache* sInstance;

    GPathName mCacheFile;
    GTable<GLanguageInfo> mInfos;
    LanguageScript mScript;
    // Set once SetInstance has written the file, so that deleting the
    // instance does not write it again.
    bool mCacheWritten;
};
