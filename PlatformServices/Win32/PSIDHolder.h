#pragma once
#include <windows.h>

#include "GFastAllocatable.h"

// Holds a SID for the length of one security call of the Win32 file-system
// layer; each kind frees its SID the way it was obtained.
class PSIDHolder : public GFastAllocatable {
public:
    PSIDHolder() = default;
    virtual ~PSIDHolder() = default;
    PSIDHolder(const PSIDHolder&) = delete;
    PSIDHolder& operator=(const PSIDHolder&) = delete;

    PSID GetSID() const { return mSID; }

protected:
    PSID mSID = nullptr;
};
