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

// OpenJPEG keeps no process-wide state: each coding run makes and frees its
// own codec, so the coder needs no start.
void GJPXSupportLayer::StartCoder() {}

// Nor a clean-up.
void GJPXSupportLayer::StopCoder() {}
