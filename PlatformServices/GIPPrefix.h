#pragma once

// The name prefixes that keep this system's kernel objects apart from
// everybody else's.
class GIPPrefix {
public:
    enum ID {
        cDefault = 0,           // "QvlDef": no object of this system
        cMutex = 1,             // "QvlMtx": named mutexes made from a bare id
        cSharedMemory = 2,      // "QvlShD": shared memory blocks
        cSharedMemoryLock = 3,  // "QvlShL": the mutex guarding a block
    };

    // The prefix text; null for any other id.
    static const char* GetPrefix(ID id);
};
