#pragma once
#include <cstdint>

// Starts and stops the framework core as one unit: the platform layer, the
// shared encodings, the tokenizer tables, signals, string pools and their
// built-in texts, preferences, file types, the idle-time manager, shared-memory
// ids, messaging and user messages. Starts nest: only the first Initialize and
// the last Finalize do the work; every Finalize returns the allocator's cached
// memory. Safe from several threads (one lock), but COM belongs to the thread
// of the first start, so a process starts and stops on one thread.
//
// A start-up step that throws undoes the steps of that call in reverse, leaves
// the count where it was and passes the exception on. A shut-down step that
// throws does not stop the others; the first exception passes on at the end.
class GBasicFrameworkCoreLayer {
public:
    // False only when the platform does not start.
    static bool Initialize();
    static void Finalize();

    // The scope form: the result of the start is not kept.
    GBasicFrameworkCoreLayer() { Initialize(); }
    ~GBasicFrameworkCoreLayer() { Finalize(); }
    GBasicFrameworkCoreLayer(const GBasicFrameworkCoreLayer&) = delete;
    GBasicFrameworkCoreLayer& operator=(const GBasicFrameworkCoreLayer&) = delete;

    // Starts not yet matched by a stop; never below 0.
    static int32_t GetInitializeCount();

private:
    friend class GBasicFrameworkCoreLayerTestAccess;

    static void InitializeSingletons();
    static void FinalizeSingletons();
    static void InitializeStrings();
    static void FinalizeStrings();

    // The first start's steps, each undone in reverse when a later one throws.
    static void StartCore();
    // The last stop's steps in their order; the first exception is rethrown
    // after all have run.
    static void StopCore();

    static int32_t sInitialized;
};
