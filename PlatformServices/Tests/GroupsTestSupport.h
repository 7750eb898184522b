#pragma once
#include <map>
#include <string>

#include "FileObjectTestSupport.h"
#include "GDict.h"
#include "GDictIterator.h"

// Named dictionaries (group name to key to text) as plain values that
// tests compare: group name to key to UTF-16 value.
typedef std::map<std::string, std::map<std::string, std::u16string>> GroupContents;

inline GroupContents ContentsOf(const GDict<GBuffer, GDict<GBuffer, GString>>& groups)
{
    GroupContents all;
    GDictIterator<GBuffer, GDict<GBuffer, GString>> outer(groups);
    GBuffer name;
    GDict<GBuffer, GString> group;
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
