#include "GMD5SupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GMD5SupportLayer::sInitialized{0};

GMD5SupportLayer::GMD5SupportLayer()
{
    Initialize();
}

GMD5SupportLayer::~GMD5SupportLayer()
{
    Finalize();
}

bool GMD5SupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GMD5SupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
