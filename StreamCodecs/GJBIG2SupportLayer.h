#pragma once
#include <atomic>

// The support layer of the JBIG2 decoder. It needs only the framework core
// layer: every Initialize is one reference of the core layer, every Finalize
// gives one back. An object of the class is a scope of the layer.
class GJBIG2SupportLayer {
public:
    GJBIG2SupportLayer();
    ~GJBIG2SupportLayer();
    GJBIG2SupportLayer(const GJBIG2SupportLayer&) = delete;
    GJBIG2SupportLayer& operator=(const GJBIG2SupportLayer&) = delete;

    // The core layer's Initialize and its result.
    static bool Initialize();
    static void Finalize();

    // Kept with the other layers' counters; this layer counts nothing itself.
    static std::atomic<int> sInitialized;
};
