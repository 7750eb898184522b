#pragma once
#include <cstdint>

// The one call with which an application starts the whole framework, and the
// matching stop. Starts nest: every successful Initialize is matched by one
// Finalize, and only the first start and the last stop do the work. Nothing
// here locks: callers on several threads serialise their calls
// (Quorvel::BasicFrameworkSafeInitializer does).
//
// The layers it starts in order (the core layer, the codec support layers,
// the desktop services) complete it; until they are here it only keeps the
// count of nested starts.
class GBasicFrameworkLayer {
public:
    // True on success; on a failure what had started is stopped again.
    static bool Initialize();
    static void Finalize();

    // The scope form: the result of the start is not kept.
    GBasicFrameworkLayer() { Initialize(); }
    ~GBasicFrameworkLayer() { Finalize(); }
    GBasicFrameworkLayer(const GBasicFrameworkLayer&) = delete;
    GBasicFrameworkLayer& operator=(const GBasicFrameworkLayer&) = delete;

    // Test seam: how often the framework really started (the outermost
    // Initialize) and really stopped (the outermost Finalize) in this process.
    static int32_t GetStartCountForTesting();
    static int32_t GetStopCountForTesting();
};
