#pragma once
#include <atomic>

// The support layer of the JPEG 2000 filters. It counts its own starts: the
// first Initialize takes one reference of the framework core layer and starts
// the JPEG 2000 coder; the Finalize that brings the count back to 0 stops the
// coder and gives the reference back. When the core layer fails to start the
// count stays as it was and the coder is not started, so a later Initialize
// tries again. More Finalize than Initialize calls leave the count at 0. An
// object of the class is a scope of the layer.
//
// Starts and stops are whole for every thread: a start made while another
// thread's first start runs waits for it, and is told "started" only when
// the layer runs (starting it itself when that first start failed).
class GJPXSupportLayer {
public:
    GJPXSupportLayer();
    ~GJPXSupportLayer();
    GJPXSupportLayer(const GJPXSupportLayer&) = delete;
    GJPXSupportLayer& operator=(const GJPXSupportLayer&) = delete;

    // The core layer's result on the first call, true on later ones.
    static bool Initialize();
    static void Finalize();

    // Initialize calls not yet matched by Finalize.
    static std::atomic<int> sInitialized;

private:
    // The coder's one-time start and its clean-up.
    static void StartCoder();
    static void StopCoder();
};
