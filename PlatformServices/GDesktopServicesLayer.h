#pragma once

// The desktop services: the framework core layer and, while they run, the
// platform's clipboard as the clipboard instance. Starts nest: only the first
// Initialize and the last Finalize do the work. A start that fails leaves the
// count as it was, so that a later Initialize tries again; a Finalize without
// a start changes nothing. No lock guards the count: callers serialise.
class GDesktopServicesLayer {
public:
    GDesktopServicesLayer() { Initialize(); }
    ~GDesktopServicesLayer() { Finalize(); }
    GDesktopServicesLayer(const GDesktopServicesLayer&) = delete;
    GDesktopServicesLayer& operator=(const GDesktopServicesLayer&) = delete;

    // The core layer's result on the first call, true on later ones. An
    // exception of the core layer's start passes on, the count restored.
    static bool Initialize();
    static void Finalize();

    // Test seam: replaces the core layer's Initialize and Finalize; null
    // restores them.
    using tInitialize = bool (*)();
    using tFinalize = void (*)();
    static void SetCoreLayerCalls(tInitialize initialize, tFinalize finalize);

    // Initialize calls not yet matched by Finalize.
    static int sInitialized;

private:
    static bool InitializeCoreLayer();
    static void FinalizeCoreLayer();
};
