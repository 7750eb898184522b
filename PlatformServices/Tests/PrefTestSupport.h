#pragma once
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FileObjectTestSupport.h"
#include "GroupsTestSupport.h"
#include "GDictIterator.h"
#include "GPrefModule.h"
#include "GTable.h"

// A module's groups as plain values: group name to key to UTF-16 value.
typedef GroupContents PrefContents;

// Through the module's own listing; empty groups show as empty maps.
inline PrefContents ContentsOf(const GPrefModule& module)
{
    GTable<GBuffer> names;
    module.GetGroupNames(names);
    PrefContents all;
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        GPrefModule::Group entries;
        module.GetGroupPreferences(names[i], entries);
        all[TextOf(names[i])];
        GDictIterator<GBuffer, GString> inner(entries);
        GBuffer key;
        GString value;
        while (inner.GetNext(key, value))
            all[TextOf(names[i])][TextOf(key)] = UnitsOf(value);
    }
    return all;
}

// Fills a module through Set.
inline void SetAll(GPrefModule& module, const PrefContents& contents)
{
    for (const auto& group : contents)
        for (const auto& entry : group.second)
            module.Set(GBuffer(group.first.c_str()), GBuffer(entry.first.c_str()), UnicodeString(entry.second));
}

// UTF-16 text as little-endian bytes.
inline std::string Utf16LE(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        bytes += std::string{char(unit & 0xFF), char(unit >> 8)};
    return bytes;
}

// UTF-16 text as big-endian bytes.
inline std::string Utf16BE(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text)
        bytes += std::string{char(unit >> 8), char(unit & 0xFF)};
    return bytes;
}

// A file of one group "G" whose key "k" holds U+00E9 U+20AC, as UTF-16 units
// and as the bytes of UTF-8 and of Windows-1252.
inline const std::u16string cEuroPrefs =
    u"#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\u00E9\u20AC\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
inline const std::string cEuroPrefsUtf8 =
    "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xC3\xA9\xE2\x82\xAC\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";
inline const std::string cEuroPrefsWindows1252 =
    "#BEGINPREFS\r\n\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"\xE9\x80\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n";

// Values that the text form has to escape or carry unchanged.
inline const PrefContents cAwkwardPrefs = {
    {"Escapes",
     {{"tab", u"a\tb"},
      {"quote", u"say \"hi\""},
      {"backslash", u"C:\\dir\\n\\"},
      {"line ends", u"one\r\ntwo\r\n"},
      {"empty", u""},
      {"blank", u"  "},
      {"end of dictionary", u"#ENDDICT"},
      {"end of list", u"#ENDPREFS"}}},
    {"Other Text",
     {{"latin", u"caf\u00E9 \u00FC\u00DF"},
      {"cjk", u"\u4E2D\u6587"},
      {"beyond the BMP", u"\U0001F600"},
      {"dictionary", u"#BEGINDICT\r\n\"k\" \"v \\\"q\\\"\"\r\n\"t\" \"a\\tb\"\r\n#ENDDICT\r\n"}}},
    {"Odd \"Name\" \\ #ENDPREFS", {{"key with \"quotes\", a \\ and\ta tab", u"v"}, {"#ENDDICT", u"w"}}},
};

// Bytes typed from the format for one group G holding k = U+00E9 U+4E2D, in
// UTF-16 with its mark: "#BEGINPREFS", an empty line, the quoted group name,
// its three-line block, an empty line and "#ENDPREFS", each line ended by CR LF.
inline const std::string cOneGroupUtf16Golden = [] {
    using namespace std::string_literals;
    return
        "\xFF\xFE"
        "#\0B\0E\0G\0I\0N\0P\0R\0E\0F\0S\0\r\0\n\0"
        "\r\0\n\0"
        "\"\0G\0\"\0\r\0\n\0"
        "#\0B\0E\0G\0I\0N\0D\0I\0C\0T\0\r\0\n\0"
        "\"\0k\0\"\0 \0\"\0\xE9\0\x2D\x4E\"\0\r\0\n\0"
        "#\0E\0N\0D\0D\0I\0C\0T\0\r\0\n\0"
        "\r\0\n\0"
        "#\0E\0N\0D\0P\0R\0E\0F\0S\0\r\0\n\0"s;
}();

// The names of the temporaries that writers of the file `leaf` make beside it
// ("<leaf>.<process id>-<number>.tmp") in the POSIX folder, sorted.
inline std::vector<std::string> TemporariesBeside(const std::string& folder, const std::string& leaf)
{
    const std::string head = leaf + ".", tail = ".tmp";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
        const size_t dash = middle.find('-');
        if (dash != 0 && dash != std::string::npos && dash + 1 < middle.size() &&
            middle.find_first_not_of("0123456789-") == std::string::npos && middle.rfind('-') == dash)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Sets the file's last write back by an hour, as for a writer that died long
// ago.
inline void AgeByAnHour(const std::string& posix)
{
    std::filesystem::last_write_time(posix, std::filesystem::last_write_time(posix) - std::chrono::hours(1));
}
