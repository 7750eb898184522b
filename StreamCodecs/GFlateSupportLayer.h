#pragma once
#include <atomic>

// The support layer of the Flate filters. It needs only the framework core
// layer: every Initialize is one reference of the core layer, every Finalize
// gives one back. An object of the class is a scope of the layer.
class GFlateSupportLayer {
public:
    GFlateSupportLayer();
    ~GFlateSupportLayer();
    GFlateSupportLayer(const GFlateSupportLayer&) = delete;
    GFlateSupportLayer& operator=(const GFlateSupportLayer&) = delete;

    // The core layer's Initialize and its result.
    static bool Initialize();
    static void Finalize();

    // Kept with the other layers' counters; this layer counts nothing itself.
    static std::atomic<int> sInitialized;
};
