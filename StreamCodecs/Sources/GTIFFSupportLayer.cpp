#include "GTIFFSupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GTIFFSupportLayer::sInitialized{0};

GTIFFSupportLayer::GTIFFSupportLayer()
{
    Initialize();
}

GTIFFSupportLayer::~GTIFFSupportLayer()
{
    Finalize();
}

bool GTIFFSupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GTIFFSupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
