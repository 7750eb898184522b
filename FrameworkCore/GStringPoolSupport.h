#pragma once
#include <cstdint>

#include "GPathName.h"
#include "GRelocatable.h"
#include "GString.h"
#include "GStringPoolDataStruct.h"

class GBuffer;
class GEncoding;
template <class T>
class GTable;

// Static services around the string pool: the compiled English tables that
// every layer registers when it starts, the encoding words of string tables,
// language tags, and the string files.
//
// String files ("lng") lie in one strings folder. A file belongs to a
// language when its name, upper-cased, is ASCII, starts with the prefix
// (compared as given: a prefix with small letters never matches), holds the
// language code anywhere and carries, right after the prefix, a version of
// the given number of digits inside the version window. The user-interface
// layer records folder, prefix and window once; the pool then reads each
// language's files on its first request.
//
// A marker file "QuorvelStringFiles.prefs" beside the application turns on a
// developer dump of the whole pool back into string files.
class GStringPoolSupport {
public:
    // One text of the developer dump, sorted by encoding, then id.
    struct SortElement {
        const GEncoding* encoding;
        int32_t id;
        GString text;
    };

    static void Initialize();
    // Forgets that defaults were recorded (the values stay).
    static void Finalize();

    // "WinAnsiEncoding", "MacRomanEncoding", "UnicodeEncoding",
    // "ShiftJISEncoding" and "UTF8Encoding", compared byte for byte; null for
    // any other word.
    static GEncoding* GetEncoding(const GBuffer& word);

    // Registers count entries as default texts of the language (the language
    // bytes read in the encoding): a text already present for an id, such as
    // one read from a string file, is kept. With hex set the texts are
    // hexadecimal digit pairs; otherwise their line ends become the
    // platform's.
    static void AddStringPoolData(const GBuffer& language, const char* encodingName,
                                  const GStringPoolDataStruct* table, int32_t count, bool hex);

    // "zhCN" -> "zh-Hans", "zhTW" -> "zh-Hant", otherwise a "-" after the
    // first two characters ("deDE" -> "de-DE").
    static GString ToIETF(const GString& language);

    // Records the strings folder, the file-name prefix, the version window
    // and the number of version digits; reads nothing.
    static void ReadStringFiles(const GPathName& folder, const GString& prefix, int32_t minVersion,
                                int32_t maxVersion, int32_t versionLength);
    // Parses now every file directly in the folder that belongs to the
    // language (the empty code: to any) and returns how many it parsed. Each
    // table fills the language its header names.
    static int32_t ReadStringFiles(const GPathName& folder, const GString& prefix, int32_t minVersion,
                                   int32_t maxVersion, int32_t versionLength, const GString& language);
    // False when nothing is recorded.
    static bool GetDefaultStringFileParams(GPathName& folder, GString& prefix, int32_t& minVersion,
                                           int32_t& maxVersion, int32_t& versionLength);
    // The language's files from the recorded folder; 0 when none was ever
    // recorded.
    static int32_t ReadDefaultStringFile(const GString& language);
    // With a "wc*.lng" file in the folder, reads every file of the prefix and
    // of the prefix "WC" at once and records nothing; otherwise records.
    static void ReadStringFilesAndWildCardFiles(const GPathName& folder, const GString& prefix,
                                                int32_t minVersion, int32_t maxVersion,
                                                int32_t versionLength);
    // The file-name rule; the form without a language accepts every language.
    static bool IsStringFile(const GPathName& path, const GString& prefix, int32_t minVersion,
                             int32_t maxVersion, int32_t versionLength);
    static bool IsStringFile(const GPathName& path, const GString& prefix, int32_t minVersion,
                             int32_t maxVersion, int32_t versionLength, const GString& language);
    // The language of every string file of the recorded folder, in listing
    // order and repeated when files share a language. Describing a file
    // parses it, unless the language cache knows it.
    static void GetDefaultAvailableLanguages(GTable<GString>& languages);

    // The start of the developer dump's file names.
    static void SetProductPrefix(const GString& prefix);
    static void CloseStringPools();
    static void OpenStringPools();

    // The marker's path (the application's folder and
    // "QuorvelStringFiles.prefs"), and whether it exists.
    static bool NeedToWriteStringFiles(GPathName& marker);
    // With the marker present, writes every language's texts as string files
    // into "StringFiles/strings from run <label> UTC_<ddmmyyyy>_<hhmm>_<pid>"
    // below the marker's "General"/"OutputFolder" (its own folder when that
    // is empty, which is then stored). A GSimpleException ends the dump
    // silently.
    static void WriteStringFiles(const GString& label);

private:
    // One file per language and run of texts of one encoding.
    static void WriteStringFiles(const GPathName& folder);
    // Encoding (as unsigned addresses), then id.
    static bool CompareStringData(const SortElement& a, const SortElement& b);

    static bool sDefaultStringFileParamsSet;
    static GPathName sLNGFolder;
    static GString sPrefix;
    static int32_t sMinVersion;
    static int32_t sMaxVersion;
    static int32_t sVersionLength;
    static GString sProductPrefix;
    // Set by CloseStringPools and the dump, cleared by OpenStringPools.
    static bool sStringPoolsClosed;
};

G_DECLARE_RELOCATABLE(GStringPoolSupport::SortElement);
