#pragma once
#include <cstdint>

// Sends the framework's own signals, each a GEmptyMessage. The framework never
// sends the idle and repeater signals by itself: the application drives them,
// from timers of its event loop.
class GBasicSignals {
public:
    // The fixed signal ids of the system.
    enum : int32_t {
        cIdleSignal = 100,                // allocator idler, user-message queue
        cRepeaterSignal = 101,            // idle-time manager, messaging managers
        cOutOfMemorySignal = 102,         // sent by the allocator's new handler
        cPreferencesChangedSignal = 105,  // the default unit changed
        cExportPropertiesSignal = 106     // carries the export's properties
    };

    GBasicSignals() = delete;

    static void DevoteTimeToIdlers();
    static void DevoteTimeToRepeaters();
    static void SendPreferencesChanged();
};
