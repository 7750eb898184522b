#include "GJPXSupportLayer.h"

#include "GCodecCoreLayerLink.h"

std::atomic<int> GJPXSupportLayer::sInitialized{0};

GJPXSupportLayer::GJPXSupportLayer()
{
    Initialize();
}

GJPXSupportLayer::~GJPXSupportLayer()
{
    Finalize();
}

bool GJPXSupportLayer::Initialize()
{
    if (sInitialized.fetch_add(1) != 0)
        return true;
    if (!GCodecCoreLayerLink::Initialize()) {
        sInitialized.fetch_sub(1);
        return false;
    }
    StartCoder();
    return true;
}

void GJPXSupportLayer::Finalize()
{
    int count = sInitialized.load();
    do {
        // An unmatched Finalize must not leave the count below 0: the next
        // Initialize would then skip the start.
        if (count <= 0)
            return;
    } while (!sInitialized.compare_exchange_weak(count, count - 1));
    if (count == 1) {
        StopCoder();
        GCodecCoreLayerLink::Finalize();
    }
}

// Completed by the JPEG 2000 filters: the coder's one-time start.
void GJPXSupportLayer::StartCoder() {}

// Completed by the JPEG 2000 filters: the coder's clean-up.
void GJPXSupportLayer::StopCoder() {}
