#include "GPPIPCLayer.h"

#include <exception>
#include <iterator>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GPPIPCManager.h"
#include "GStringPoolDataStruct.h"
#include "GStopSteps.h"
#include "GStringPoolSupport.h"

int32_t GPPIPCLayer::sInitialized = 0;

namespace {

const GStringPoolDataStruct cTexts[] = {
    {30050000, "Could not create the semaphore (common resources lock)"},
    {30050001, "Could not lock the semaphore"},
    {30050002, "Could not unlock the semaphore"},
    {30050003, "Named semaphore already exist but could not unlink"},
    {30050004, "Launch"},
    {30050005, "Delete"},
    {30050006, "Make Drop"},
    {30050007, "Manual Reset"},
    {30050008, "Reset"},
};

}  // namespace

bool GPPIPCLayer::Initialize()
{
    if (sInitialized > 0) {
        ++sInitialized;
        return true;
    }
    if (!GBasicFrameworkCoreLayer::Initialize())
        return false;
    try {
        GPPIPCManager::Initialize();
    } catch (...) {
        GBasicFrameworkCoreLayer::Finalize();
        throw;
    }
    GStringPoolSupport::AddStringPoolData(GBuffer("enUS"), "WinAnsiEncoding", cTexts, int32_t(std::size(cTexts)),
                                          false);
    sInitialized = 1;
    return true;
}

void GPPIPCLayer::Finalize()
{
    if (sInitialized <= 0 || --sInitialized > 0)
        return;
    // The core stops even when the manager's end fails.
    std::exception_ptr failure;
    GRunStopStep(&GPPIPCManager::Finalize, failure);
    GBasicFrameworkCoreLayer::Finalize();
    if (failure)
        std::rethrow_exception(failure);
}

int32_t GPPIPCLayer::GetInitializeCount()
{
    return sInitialized;
}
