#pragma once
#include <cstdint>

// The one call with which an application starts the whole framework, and the
// matching stop: the core layer, the eight codec support layers (MD5, Flate,
// AES, TIFF, JBIG2, RC4, JPEG 2000, JPEG) and the desktop services, in that
// order, stopped in the reverse order. The layer keeps no count of its own:
// each layer counts its starts, so every successful Initialize is matched by
// one Finalize. Nothing here locks: callers on several threads serialise
// their calls (Quorvel::BasicFrameworkSafeInitializer does).
//
// Built into the FrameworkLayer library, over Framework and StreamCodecs, so
// that programs of the framework alone do not need the codecs.
class GBasicFrameworkLayer {
public:
    // One layer of the start order.
    struct Layer {
        const char* name;
        bool (*initialize)();
        void (*finalize)();
    };
    enum { cLayerCount = 10 };

    // True when every layer started. When one fails (false, or an exception,
    // which goes to the exception handler), the layers this call started are
    // finalised in reverse order, the one that failed excepted, and the
    // result is false. No exception leaves it.
    static bool Initialize();
    // Every layer's Finalize in the reverse of the start order. A Finalize
    // that raises does not stop the others; the first exception passes on
    // once all have run.
    static void Finalize();

    // The scope form: the result of the start is not kept; the destructor
    // reports a failure of the stop instead of passing it on.
    GBasicFrameworkLayer() { Initialize(); }
    ~GBasicFrameworkLayer();
    GBasicFrameworkLayer(const GBasicFrameworkLayer&) = delete;
    GBasicFrameworkLayer& operator=(const GBasicFrameworkLayer&) = delete;

    // The start order: cLayerCount entries, the core layer first.
    static const Layer* GetLayers();
    // The start and stop over any table of layers, as Initialize and
    // Finalize run them over GetLayers().
    static bool InitializeLayers(const Layer* layers, int count);
    static void FinalizeLayers(const Layer* layers, int count);

    // Test seam: how often a successful Initialize brought the framework up
    // from nothing (its last layer, the desktop services, started), and how
    // often a Finalize brought it down (they stopped), in this process.
    static int32_t GetStartCountForTesting();
    static int32_t GetStopCountForTesting();

private:
    // Calls the layer's initialize; an exception is reported and counts as
    // a failure.
    static bool StartLayer(const Layer& layer);
    // Finalises layers [0, count) in reverse order, reporting any exception.
    static void RollBack(const Layer* layers, int count);
};
