// The printer processor's registry file of arbitrary bytes. Reading never
// fails; every name the registry lists is found; two readings of the same
// bytes agree; an entry added under a new name is found with exactly the
// fields it was given, listed once, changed by an update and gone after its
// removal, while the names that were there stay listed (an unparsed entry
// under a key equal to the name is removed first).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GPPRegistry.h"
#include "GPPRegistryEntry.h"
#include "GQStringSupport.h"
#include "GVPTSupportLayer.h"

namespace {

using Names = std::vector<std::u16string>;

Names Listed()
{
    GPPRegistry registry;
    GTable<GString> names;
    registry.GetEntryNames(names);
    for (int32_t i = 0; i < names.GetCount() && i < 32; ++i) {
        GPPRegistryEntry entry;
        if (!registry.FindEntry(names[i], entry))
            std::abort();
    }
    return FuzzItems(names);
}

bool SameEntry(const GPPRegistryEntry& a, const GPPRegistryEntry& b)
{
    return FuzzUnits(a.mApplicationPath.GetCrossPlatformString()) ==
               FuzzUnits(b.mApplicationPath.GetCrossPlatformString()) &&
           FuzzUnits(a.mContextFilePath.GetCrossPlatformString()) ==
               FuzzUnits(b.mContextFilePath.GetCrossPlatformString()) &&
           a.mIsVirtualPrinter == b.mIsVirtualPrinter && a.mIsPlugin == b.mIsPlugin &&
           FuzzUnits(a.mPDFSettings) == FuzzUnits(b.mPDFSettings) &&
           FuzzUnits(a.mOstraneName) == FuzzUnits(b.mOstraneName) &&
           FuzzUnits(a.mOstraneIconPath.GetCrossPlatformString()) ==
               FuzzUnits(b.mOstraneIconPath.GetCrossPlatformString());
}

GPPRegistryEntry MakeEntry(uint8_t steer, const char* settings)
{
    GPPRegistryEntry entry;
    entry.mApplicationPath = GPathName("C:/Program Files/Ostrane/app.exe");
    entry.mContextFilePath = GPathName("C:/Users/x/Ostrane \"1\".zip");
    entry.mIsVirtualPrinter = steer & 1;
    entry.mIsPlugin = steer & 2;
    entry.mPDFSettings = GString(settings);
    entry.mOstraneName = GString("Fuzz\tOstrane\r\n\\");
    entry.mOstraneIconPath = GPathName("//srv/share/icon.png");
    return entry;
}

size_t Count(const Names& names, const std::u16string& name)
{
    size_t n = 0;
    for (const std::u16string& listed : names)
        n += listed == name;
    return n;
}

void CheckAddUpdateRemove(uint8_t steer, const Names& before)
{
    const GString name("Fuzz Actor");
    const std::u16string units = FuzzUnits(name);
    GPPRegistryEntry found;
    if (Count(before, units) > 0 || GPPRegistry().FindEntry(name, found))
        return;  // the file has one of that name already
    // Removal takes a key equal to the name before parsing its value: an
    // entry under that key whose value does not parse, neither listed nor
    // found, goes first, and the listing stays as it was.
    if (GPPRegistry().RemoveEntry(name) && (Listed() != before || GPPRegistry().RemoveEntry(name)))
        std::abort();
    const GPPRegistryEntry added = MakeEntry(steer, "Added");
    GPPRegistry().AddEntry(name, added);
    if (!GPPRegistry().FindEntry(name, found) || !SameEntry(found, added))
        std::abort();
    Names after = Listed();
    if (Count(after, units) != 1 || after.size() != before.size() + 1)
        std::abort();
    const GPPRegistryEntry updated = MakeEntry(steer ^ 3, "Updated");
    if (!GPPRegistry().UpdateEntry(name, updated) || !GPPRegistry().FindEntry(name, found) ||
        !SameEntry(found, updated))
        std::abort();
    if (!GPPRegistry().RemoveEntry(name) || GPPRegistry().FindEntry(name, found) || Listed() != before)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    static const bool started = GVPTSupportLayer::Initialize();
    if (!started)
        std::abort();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const std::string file = GQStringSupport::ToQString(GPPRegistry::GetRegistryPath()).toStdString();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.Rest()), std::streamsize(input.RestSize()));
    }
    try {
        const Names before = Listed();
        if (Listed() != before)
            std::abort();
        CheckAddUpdateRemove(steer, before);
        GPathName inside(GString(input.Rest(), int32_t(std::min<size_t>(input.RestSize(), 64)),
                                 FuzzTextEncoding(2), false));
        GPPRegistry::GetJobNumber(inside);
    } catch (const GException&) {
        // Writing the sandbox's registry cannot fail; reading raises nothing.
        std::abort();
    }
    return 0;
}
