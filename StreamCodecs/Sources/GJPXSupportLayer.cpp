#include "GJPXSupportLayer.h"

#include <mutex>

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

namespace {

// Held across a first start and a last stop, so that no caller is told
// "started" before the start is done, nor stops one that failed.
std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

bool GJPXSupportLayer::Initialize()
{
    const std::lock_guard<std::mutex> hold(StartLock());
    if (sInitialized.load() > 0) {
        ++sInitialized;
        return true;
    }
    if (!GCodecCoreLayerLink::Initialize())
        return false;
    StartCoder();
    sInitialized = 1;
    return true;
}

void GJPXSupportLayer::Finalize()
{
    const std::lock_guard<std::mutex> hold(StartLock());
    // An unmatched Finalize must not leave the count below 0: the next
    // Initialize would then skip the start.
    if (sInitialized.load() <= 0 || --sInitialized > 0)
        return;
    StopCoder();
    GCodecCoreLayerLink::Finalize();
}

// OpenJPEG keeps no process-wide state: each coding run makes and frees its
// own codec, so the coder needs no start.
void GJPXSupportLayer::StartCoder() {}

// Nor a clean-up.
void GJPXSupportLayer::StopCoder() {}
