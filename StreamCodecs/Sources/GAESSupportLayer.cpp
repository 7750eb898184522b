#include "GAESSupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GAESSupportLayer::sInitialized{0};

GAESSupportLayer::GAESSupportLayer()
{
    Initialize();
}

GAESSupportLayer::~GAESSupportLayer()
{
    Finalize();
}

bool GAESSupportLayer::Initialize()
{
    return GCodecCoreLayerLink::Initialize();
}

void GAESSupportLayer::Finalize()
{
    GCodecCoreLayerLink::Finalize();
}
