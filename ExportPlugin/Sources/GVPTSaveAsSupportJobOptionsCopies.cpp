// Keeping the job-options copies in the host's PDF settings folder in line
// with the Ostranes the registry lists for the plug-in.
#include "GDictIterator.h"
#include "GTable.h"
#include "GVPTJobOptionsCopy.h"
#include "GVPTSaveAsSupport.h"

void GVPTSaveAsSupport::SyncJobOptionsCopies(GDict<GString, GVPTJobOptionsCopy*>& copies)
{
    GTable<GString> current;
    GetPluginOstranes(current);

    // Names no longer listed lose their copies. A copy that failed is not
    // handed on to a newly listed Ostrane, which would then never get a file
    // of its own: it goes with its name too.
    GTable<GString> gone;
    {
        GDictIterator<GString, GVPTJobOptionsCopy*> entries(copies);
        GString name;
        GVPTJobOptionsCopy* copy = nullptr;
        while (entries.GetNext(name, copy))
            if (!name.IsEmpty() && current.Find(name) < 0)
                gone.Append(name);
    }

    // Each listed Ostrane without a copy gets one of its job options. A name
    // that has one is not extracted again: that would only leave another
    // temporary folder behind.
    for (int32_t i = 0; i < current.GetCount(); ++i) {
        const GString& name = current[i];
        if (copies.Lookup(name) != nullptr)
            continue;
        GPathName jobOptions;
        if (ExtractJobOptionsFor(name, jobOptions))
            copies.Set(name, new GVPTJobOptionsCopy(jobOptions));
    }

    for (int32_t i = 0; i < gone.GetCount(); ++i) {
        if (GVPTJobOptionsCopy** copy = copies.Lookup(gone[i]))
            delete *copy;
        copies.Remove(gone[i]);
    }
}
