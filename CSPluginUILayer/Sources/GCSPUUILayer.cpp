/*
 * Reference-counted start and stop for the UI layer. The first Initialize starts the Qt kit layer,
 * then the support layer, then installs the plug-in's message boxes, and a later call only raises
 * the count. Finalize undoes these steps in reverse, and only when the count falls to zero.
 */
#include "GCSPUUILayer.h"

#include "GCSPUUserMessage.h"
#include "GQUILayer.h"
#include "GVPTSupportLayer.h"

int32_t GCSPUUILayer::sInitialized = 0;

bool GCSPUUILayer::Initialize()
{
    if (sInitialized > 0) {
        ++sInitialized;
        return true;
    }
    if (!GQUILayer::Initialize())
        return false;
    try {
        if (!GVPTSupportLayer::Initialize()) {
            GQUILayer::Finalize();
            return false;
        }
    } catch (...) {
        GQUILayer::Finalize();
        throw;
    }
    // Deletes the kit's instance.
    GUserMessage::SetInstance(new GCSPUUserMessage());
    sInitialized = 1;
    return true;
}

void GCSPUUILayer::Finalize()
{
    // An unmatched call at zero changes nothing, so the count never goes below zero.
    if (sInitialized <= 0 || --sInitialized > 0)
        return;
    GUserMessage::SetInstance(nullptr);
    // The kit stops even when the support layer's end fails.
    try {
        GVPTSupportLayer::Finalize();
    } catch (...) {
        GQUILayer::Finalize();
        throw;
    }
    GQUILayer::Finalize();
}

int32_t GCSPUUILayer::GetInitializeCount()
{
    return sInitialized;
}
