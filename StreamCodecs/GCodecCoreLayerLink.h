#pragma once

// The codec support layers' one way to the framework core layer: every start
// of a support layer is one reference of the core layer, every stop gives one
// back. The calls can be replaced so that tests count the references and make
// the core layer's start fail.
class GCodecCoreLayerLink {
public:
    using tInitialize = bool (*)();
    using tFinalize = void (*)();

    // The core layer's Initialize and its result.
    static bool Initialize();
    // The core layer's Finalize.
    static void Finalize();

    // Replaces the two calls; null restores the core layer's own.
    static void SetCalls(tInitialize initialize, tFinalize finalize);

private:
    static bool CoreLayerInitialize();
    static void CoreLayerFinalize();
};
