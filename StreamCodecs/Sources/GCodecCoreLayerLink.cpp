#include "GCodecCoreLayerLink.h"

#include <atomic>

#include "GBasicFrameworkCoreLayer.h"

namespace {
std::atomic<GCodecCoreLayerLink::tInitialize> sInitialize{nullptr};
std::atomic<GCodecCoreLayerLink::tFinalize> sFinalize{nullptr};
}  // namespace

bool GCodecCoreLayerLink::CoreLayerInitialize()
{
    return GBasicFrameworkCoreLayer::Initialize();
}

void GCodecCoreLayerLink::CoreLayerFinalize()
{
    GBasicFrameworkCoreLayer::Finalize();
}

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
