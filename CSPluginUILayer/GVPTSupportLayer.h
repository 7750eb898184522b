#pragma once
#include <cstdint>

// Starts and stops what the plug-in's workflow stands on, as one unit: the
// framework core layer, the printer processor's messaging (GPPIPCLayer) and
// the plug-in's fifteen English texts (30060000 to 30060014, GVPTStringIDs.h).
// Starts nest: only the first Initialize and the last Finalize do the work;
// the count never goes below 0.
class GVPTSupportLayer {
public:
    // False, with the count as it was and nothing left started, when the core
    // or the messaging does not start.
    static bool Initialize();
    static void Finalize();

    static int32_t GetInitializeCount();

private:
    static void RegisterTexts();

    static int32_t sInitialized;
};
