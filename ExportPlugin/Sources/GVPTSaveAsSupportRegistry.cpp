/*
 * Reads the plug-in's view of the registry: which entries are listed, their display names and
 * package paths, and taking an entry off the list.
 */
#include "GVPTSaveAsSupport.h"

#include "GPPRegistry.h"
#include "GPPRegistryEntry.h"

bool GVPTSaveAsSupport::GetPluginOstranes(GTable<GString>& names)
{
    // The list is emptied first, so an empty registry leaves it empty and gives false.
    names.RemoveAll();
    GPPRegistry registry;
    GTable<GString> all;
    registry.GetEntryNames(all);
    for (int32_t i = 0; i < all.GetCount(); ++i) {
        GPPRegistryEntry entry;
        // An entry named but then not found is skipped, as is one without the plug-in flag.
        if (registry.FindEntry(all[i], entry) && entry.mIsPlugin)
            names.Append(all[i]);
    }
    return names.GetCount() > 0;
}

bool GVPTSaveAsSupport::GetDisplayName(const GString& name, GString& text)
{
    if (name.IsEmpty())
        return false;
    GPPRegistry registry;
    GPPRegistryEntry entry;
    if (!registry.FindEntry(name, entry))
        return false;
    // Uses the entry's PDF settings name, or the entry name when that is empty.
    text = entry.mPDFSettings.IsEmpty() ? name : entry.mPDFSettings;
    return true;
}

bool GVPTSaveAsSupport::RemoveFromList(const GString& name)
{
    if (name.IsEmpty())
        return false;
    GPPRegistry registry;
    GPPRegistryEntry entry;
    if (!registry.FindEntry(name, entry))
        return false;
    // The entry stays in the registry; only the flag is cleared, so GetPluginOstranes stops
    // listing it.
    entry.mIsPlugin = false;
    return registry.UpdateEntry(name, entry);
}

bool GVPTSaveAsSupport::GetPackagePath(const GString& name, GPathName& package)
{
    if (name.IsEmpty())
        return false;
    GPPRegistry registry;
    GPPRegistryEntry entry;
    if (!registry.FindEntry(name, entry))
        return false;
    package = entry.mContextFilePath;
    return true;
}
