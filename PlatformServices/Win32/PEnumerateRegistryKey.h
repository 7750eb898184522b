#pragma once
#include <windows.h>

#include "PEnumerate.h"

// A walk over a key's subkeys: each is opened with the walk's access rights.
class PEnumerateRegistryKey : public PEnumerate {
public:
    explicit PEnumerateRegistryKey(REGSAM access) : mAccess(access) {}
    REGSAM GetAccess() const { return mAccess; }
    FILETIME& GetLastWriteTime() { return mLastWriteTime; }

private:
    REGSAM mAccess;
    FILETIME mLastWriteTime = {0, 0};
};
