#include "FuzzText.h"

#include "GASCIIEncoding.h"
#include "GDictIterator.h"
#include "GMacRomanEncoding.h"
#include "GPlatformEncoding.h"
#include "GPrefModule.h"
#include "GShiftJISEncoding.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"

GEncoding* FuzzTextEncoding(uint8_t index)
{
    switch (index % cFuzzTextEncodings) {
    case 1: return GUnicodeEncoding::GetInstance();
    case 2: return GUTF8Encoding::GetInstance();
    case 3: return GWinAnsiEncoding::GetInstance();
    case 4: return GMacRomanEncoding::GetInstance();
    case 5: return GASCIIEncoding::GetInstance();
    case 6: return GPlatformEncoding::GetInstance();
    case 7: return GShiftJISEncoding::GetInstance();
    default: return nullptr;
    }
}

std::u16string FuzzUnits(const GString& text)
{
    const GBuffer units = text.GetBuffer(GUnicodeEncoding::GetInstance());
    return std::u16string(reinterpret_cast<const char16_t*>(units.GetPtr()), size_t(units.GetLength() / 2));
}

std::map<std::string, std::u16string> FuzzEntries(const GDict<GBuffer, GString>& dict)
{
    std::map<std::string, std::u16string> entries;
    GDictIterator<GBuffer, GString> it(dict);
    GBuffer key;
    GString value;
    while (it.GetNext(key, value))
        entries[std::string(reinterpret_cast<const char*>(key.GetPtr()), size_t(key.GetLength()))] =
            FuzzUnits(value);
    return entries;
}

std::map<std::u16string, std::u16string> FuzzEntries(const GDict<GString, GString>& dict)
{
    std::map<std::u16string, std::u16string> entries;
    GDictIterator<GString, GString> it(dict);
    GString key;
    GString value;
    while (it.GetNext(key, value))
        entries[FuzzUnits(key)] = FuzzUnits(value);
    return entries;
}

std::vector<std::u16string> FuzzItems(const GTable<GString>& table)
{
    std::vector<std::u16string> items;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        items.push_back(FuzzUnits(table[i]));
    return items;
}

FuzzPrefContents FuzzContentsOf(const GPrefModule& module)
{
    FuzzPrefContents all;
    GTable<GBuffer> names;
    module.GetGroupNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        GPrefModule::Group entries;
        module.GetGroupPreferences(names[i], entries);
        all[std::string(reinterpret_cast<const char*>(names[i].GetPtr()), size_t(names[i].GetLength()))] =
            FuzzEntries(entries);
    }
    return all;
}
