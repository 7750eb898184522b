// The preference text read from a file of arbitrary bytes in each encoding a
// preference file is read in (none: found from a byte-order mark, else the
// system code page). What was read, saved as UTF-16 and read again, is stable
// from then on; and the memory module reads the same text to the same groups.
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GDictIterator.h"
#include "GException.h"
#include "GPathName.h"
#include "GPrefFileModule.h"
#include "GPrefMemoryModule.h"
#include "GUnicodeEncoding.h"

namespace {

typedef std::map<std::string, std::map<std::string, std::u16string>> Contents;

Contents ContentsOf(const GPrefModule& module)
{
    Contents all;
    GTable<GBuffer> names;
    module.GetGroupNames(names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        GPrefModule::Group entries;
        module.GetGroupPreferences(names[i], entries);
        auto& group = all[std::string(reinterpret_cast<const char*>(names[i].GetPtr()), size_t(names[i].GetLength()))];
        for (const auto& entry : FuzzEntries(entries))
            group[entry.first] = entry.second;
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    GEncoding* encoding = FuzzTextEncoding(input.TakeByte());
    const GPathName file = FuzzInputFile("fuzz.prefs", input.Rest(), input.RestSize());
    const GPathName second("C:/second.prefs");
    const GPathName third("C:/third.prefs");
    try {
        GPrefFileModule first(file, encoding);
        first.SetEncoding(GUnicodeEncoding::GetInstance());
        first.SaveAs(second);
        GPrefFileModule again(second, GUnicodeEncoding::GetInstance());
        again.SaveAs(third);
        GPrefFileModule last(third, GUnicodeEncoding::GetInstance());
        const Contents stable = ContentsOf(again);
        if (ContentsOf(last) != stable)
            std::abort();
        GString text;
        GPrefMemoryModule memory;
        memory.UpdateWith(&again);
        memory.GetPrefsData(text);
        if (ContentsOf(GPrefMemoryModule(text)) != stable)
            std::abort();
    } catch (const GException&) {
        std::abort();  // the sandbox's files can always be written and read
    }
    return 0;
}
