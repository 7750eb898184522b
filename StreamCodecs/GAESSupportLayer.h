#pragma once
#include <atomic>

// The support layer of the AES filter. It needs only the framework core layer:
// every Initialize is one reference of the core layer, every Finalize gives one
// back. An object of the class is a scope of the layer.
class GAESSupportLayer {
public:
    GAESSupportLayer();
    ~GAESSupportLayer();
    GAESSupportLayer(const GAESSupportLayer&) = delete;
    GAESSupportLayer& operator=(const GAESSupportLayer&) = delete;

    // The core layer's Initialize and its result.
    static bool Initialize();
    static void Finalize();

    // Kept with the other layers' counters; this layer counts nothing itself.
    static std::atomic<int> sInitialized;
};
