#pragma once
#include <cstdint>

// The product widget layer's reference-counted start and stop. The layer
// needs the widget kit running: its first start starts the kit, and the stop
// that brings the count back to 0 stops it.
//
// User-interface thread only; nothing is guarded.
class GZUSLayer {
public:
    // Always true: the kit's own answer is not passed on.
    static bool Initialize();
    // Extra calls leave the count at 0 and stop nothing.
    static void Finalize();

private:
    friend class GZUSLayerTestAccess;
    static int32_t sInitCount;
};
