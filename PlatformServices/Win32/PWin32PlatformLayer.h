#pragma once
#include <cstdint>

// The reference-counted start of the Win32 layer: installs the Windows
// implementations of the platform singletons (encoding factory, file-type
// implementation, process and system information), sets the line ending to
// CR LF and starts COM apartment-threaded for the calling thread. Unguarded:
// the core layer calls it under its own lock.
//
// COM is balanced only when its start succeeded, and only on the thread that
// started it: a last Finalize on another thread, or on a thread that already
// ran COM in the multi-threaded apartment, leaves that thread's COM alone.
class PWin32PlatformLayer {
public:
    // Always true: nothing here reports failure.
    static bool Initialize();
    static void Finalize();

    static int32_t GetInitializeCount() { return sInitialized; }

private:
    static int32_t sInitialized;
};
