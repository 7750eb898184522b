#include "GJPEGSupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GJPEGSupportLayer::sInitialized{0};

GJPEGSupportLayer::GJPEGSupportLayer()
{
    Initialize();
}

GJPEGSupportLayer::~GJPEGSupportLayer()
{
    Finalize();
}

bool GJPEGSupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GJPEGSupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
