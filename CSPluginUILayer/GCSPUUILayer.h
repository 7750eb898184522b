#pragma once
#include <cstdint>

// Starts and stops the plug-in's user interface as one unit: the widget kit
// (GQUILayer), the plug-in's support layer (GVPTSupportLayer) and the
// plug-in's message boxes (GCSPUUserMessage, installed over the kit's).
// Starts nest: only the first Initialize and the last Finalize do the work.
class GCSPUUILayer {
public:
    // False, with nothing left started and the count as it was, when the kit
    // or the support layer does not start.
    static bool Initialize();
    static void Finalize();

    static int32_t GetInitializeCount();

private:
    static int32_t sInitialized;
};
