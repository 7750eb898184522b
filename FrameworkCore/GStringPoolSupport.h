#pragma once
#include <cstdint>

#include "GString.h"
#include "GStringPoolDataStruct.h"

class GBuffer;
class GEncoding;

// Static services around the string pool: the compiled English tables that
// every layer registers when it starts, the encoding words of string tables
// and language tags.
// The string-files issue completes this class: the strings folder and its
// file-name rule, reading a language's files, the available languages of the
// folder and the developer dump.
class GStringPoolSupport {
public:
    static void Initialize();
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
};
