#include "GBasicFrameworkLayer.h"

namespace {

// Plain counters, like those of the layers themselves: the callers serialise.
int32_t sInitialized = 0;
int32_t sStarts = 0;
int32_t sStops = 0;

}  // namespace

bool GBasicFrameworkLayer::Initialize()
{
    // The start of the core layer, the codec support layers and the desktop
    // services goes here, in that order, each rolled back on a later failure.
    if (sInitialized++ == 0)
        ++sStarts;
    return true;
}

void GBasicFrameworkLayer::Finalize()
{
    if (sInitialized == 0)
        return;
    // Their stop goes here, in the reverse order.
    if (--sInitialized == 0)
        ++sStops;
}

int32_t GBasicFrameworkLayer::GetStartCountForTesting()
{
    return sStarts;
}

int32_t GBasicFrameworkLayer::GetStopCountForTesting()
{
    return sStops;
}
