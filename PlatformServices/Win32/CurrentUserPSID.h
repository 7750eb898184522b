#pragma once
#include "PSIDHolder.h"

class GPathName;

// The SID of the current user as the volume of a path knows it: on a network
// volume (when preferred) the account under which the network root is used,
// looked up on its server; otherwise, or when that fails, the user of the
// caller's token. Raises PWin32SystemException when the token cannot be read.
class CurrentUserPSID : public PSIDHolder {
public:
    CurrentUserPSID(const GPathName& path, bool preferNetworkUser);
    ~CurrentUserPSID() override;

private:
    bool FromNetworkUser(const GPathName& path);
    void FromToken();

    BYTE* mCopy = nullptr;
};
