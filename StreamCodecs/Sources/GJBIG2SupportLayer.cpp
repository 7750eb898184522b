#include "GJBIG2SupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GJBIG2SupportLayer::sInitialized{0};

GJBIG2SupportLayer::GJBIG2SupportLayer()
{
    Initialize();
}

GJBIG2SupportLayer::~GJBIG2SupportLayer()
{
    Finalize();
}

bool GJBIG2SupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GJBIG2SupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
