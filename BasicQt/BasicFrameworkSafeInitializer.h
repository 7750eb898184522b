#pragma once

namespace Quorvel {

// Holds the framework layer (GBasicFrameworkLayer) started for its life, so
// that code of the Qt utilities can use the framework whatever the
// application did. Every start and stop made through it is serialised by one
// process-wide mutex; the framework layer's own count keeps nested holders,
// on one thread or several, correct.
class BasicFrameworkSafeInitializer {
public:
    BasicFrameworkSafeInitializer();
    // Stops the framework layer when this holder's start succeeded.
    virtual ~BasicFrameworkSafeInitializer();
    BasicFrameworkSafeInitializer(const BasicFrameworkSafeInitializer&) = delete;
    BasicFrameworkSafeInitializer& operator=(const BasicFrameworkSafeInitializer&) = delete;

    // Whether the framework layer started: only then may the holder use it.
    bool isInitialized() const { return mInitialized; }

private:
    bool mInitialized;
};

}  // namespace Quorvel
