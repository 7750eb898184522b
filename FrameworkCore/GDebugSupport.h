#pragma once

class GString;

// Debugging aids of the platform.
class GDebugSupport {
public:
    // The calling thread's stack, innermost frame first, one line a frame:
    // "<address>: <module>! <symbol> + <n> bytes", between the lines
    // "=== begin stack dump ===" and "=== end stack dump ===". Dumps are made
    // one at a time.
    static GString GetStackDump();
};
