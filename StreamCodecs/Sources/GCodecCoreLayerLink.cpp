#include "GCodecCoreLayerLink.h"

#include <atomic>

namespace {
std::atomic<GCodecCoreLayerLink::tInitialize> sInitialize{nullptr};
std::atomic<GCodecCoreLayerLink::tFinalize> sFinalize{nullptr};
}  // namespace

// Until the framework's core-layer start-up exists there is nothing to start:
// the core's services are usable without it. Completed by the core layer's
// start-up and shut-down: GBasicFrameworkCoreLayer::Initialize().
bool GCodecCoreLayerLink::CoreLayerInitialize()
{
    return true;
}

// Completed by the core layer's start-up and shut-down:
// GBasicFrameworkCoreLayer::Finalize().
void GCodecCoreLayerLink::CoreLayerFinalize() {}

bool GCodecCoreLayerLink::Initialize()
{
    const tInitialize call = sInitialize.load();
    return call ? call() : CoreLayerInitialize();
}

void GCodecCoreLayerLink::Finalize()
{
    const tFinalize call = sFinalize.load();
    if (call)
        call();
    else
        CoreLayerFinalize();
}

void GCodecCoreLayerLink::SetCalls(tInitialize initialize, tFinalize finalize)
{
    sInitialize.store(initialize);
    sFinalize.store(finalize);
}
