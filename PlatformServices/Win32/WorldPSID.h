#pragma once
#include "PSIDHolder.h"

// The world SID, S-1-1-0. Raises PWin32SystemException when it cannot be
// made, or 1337 for an invalid SID.
class WorldPSID : public PSIDHolder {
public:
    WorldPSID();
    ~WorldPSID() override;
};
