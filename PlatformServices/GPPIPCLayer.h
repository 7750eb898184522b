#pragma once
#include <cstdint>

// Starts and stops the printer processor's messaging as one unit: the
// framework core layer, the messaging manager (GPPIPCManager) and the layer's
// texts (30050000 to 30050008, English). Starts nest: only the first
// Initialize and the last Finalize do the work; the count never goes below 0.
class GPPIPCLayer {
public:
    // False, with the count as it was, when the core layer does not start; a
    // manager that cannot be made stops the core again and raises.
    static bool Initialize();
    static void Finalize();

    static int32_t GetInitializeCount();

private:
    static int32_t sInitialized;
};
