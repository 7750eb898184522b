/*
 * Keeps named on/off export options in a map.
 */
#include "GVPTSaveAsOptions.h"

GVPTSaveAsOptions::GVPTSaveAsOptions()
{
    // Every id from cSlugArea to cMarkWeight starts off. Get also gives false for an id that is
    // absent.
    for (int32_t option = cSlugArea; option <= cMarkWeight; ++option)
        mOptions.Set(option, false);
}

bool GVPTSaveAsOptions::Get(int32_t option) const
{
    const bool* on = mOptions.Lookup(option);
    return on && *on;
}

void GVPTSaveAsOptions::Set(int32_t option, bool on)
{
    mOptions.Set(option, on);
}
