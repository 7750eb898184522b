#include "GDesktopServicesLayer.h"

#include "GBasicFrameworkCoreLayer.h"
#include "PWin32Clipboard.h"

int GDesktopServicesLayer::sInitialized = 0;

namespace {
GDesktopServicesLayer::tInitialize sCoreInitialize = nullptr;
GDesktopServicesLayer::tFinalize sCoreFinalize = nullptr;
}  // namespace

bool GDesktopServicesLayer::InitializeCoreLayer()
{
    return sCoreInitialize ? sCoreInitialize() : GBasicFrameworkCoreLayer::Initialize();
}

void GDesktopServicesLayer::FinalizeCoreLayer()
{
    if (sCoreFinalize)
        sCoreFinalize();
    else
        GBasicFrameworkCoreLayer::Finalize();
}

void GDesktopServicesLayer::SetCoreLayerCalls(tInitialize initialize, tFinalize finalize)
{
    sCoreInitialize = initialize;
    sCoreFinalize = finalize;
}

bool GDesktopServicesLayer::Initialize()
{
    if (sInitialized++ != 0)
        return true;
    try {
        if (!InitializeCoreLayer()) {
            --sInitialized;
            return false;
        }
    } catch (...) {
        --sInitialized;
        throw;
    }
    try {
        GClipboard::SetInstance(new PWin32Clipboard);
    } catch (...) {
        // Out of memory: the start fails whole.
        --sInitialized;
        FinalizeCoreLayer();
        throw;
    }
    return true;
}

void GDesktopServicesLayer::Finalize()
{
    // An unmatched Finalize must not leave the count below 0: the next
    // Initialize would then skip the start.
    if (sInitialized <= 0)
        return;
    if (--sInitialized != 0)
        return;
    GClipboard::SetInstance(nullptr);
    FinalizeCoreLayer();
}
