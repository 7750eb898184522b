#include "GRC4SupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GRC4SupportLayer::sInitialized{0};

GRC4SupportLayer::GRC4SupportLayer()
{
    Initialize();
}

GRC4SupportLayer::~GRC4SupportLayer()
{
    Finalize();
}

bool GRC4SupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GRC4SupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
