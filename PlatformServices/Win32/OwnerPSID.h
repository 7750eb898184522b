#pragma once
#include <aclapi.h>

#include "PSIDHolder.h"

class GPathName;

// The owner SID of a file, read from its security descriptor, which it keeps
// until it is destroyed. Raises PWin32SystemException with the call's code,
// or 1337 for an invalid SID.
class OwnerPSID : public PSIDHolder {
public:
    explicit OwnerPSID(const GPathName& path);
    ~OwnerPSID() override;

private:
    PSECURITY_DESCRIPTOR mDescriptor = nullptr;
};
