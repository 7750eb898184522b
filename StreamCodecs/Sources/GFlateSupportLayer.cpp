#include "GFlateSupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GFlateSupportLayer::sInitialized{0};

GFlateSupportLayer::GFlateSupportLayer()
{
    Initialize();
}

GFlateSupportLayer::~GFlateSupportLayer()
{
    Finalize();
}

bool GFlateSupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GFlateSupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
