#pragma once
#include <map>
#include <string>

#include "FileObjectTestSupport.h"
#include "GDictIterator.h"
#include "GPrefModule.h"
#include "GTable.h"

// A module's groups as plain values: group name to key to UTF-16 value.
typedef std::map<std::string, std::map<std::string, std::u16string>> PrefContents;

inline PrefContents ContentsOf(const GPrefModule::Groups& groups)
{
    PrefContents all;
    GDictIterator<GBuffer, GPrefModule::Group> outer(groups);
    GBuffer name;
    GPrefModule::Group group;
    while (outer.GetNext(name, group)) {
        auto& entries = all[TextOf(name)];
        GDictIterator<GBuffer, GString> inner(group);
        GBuffer key;
        GString value;
        while (inner.GetNext(key, value))
            entries[TextOf(key)] = UnitsOf(value);
    }
    return all;
}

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
