#pragma once
// What tests of the security calls (aclapi.h) read: the entries of the last
// SetEntriesInAclW call, the objects still alive, and whether the calling
// thread impersonates.
#include <string>
#include <vector>

#include "aclapi.h"

namespace StandIn {

struct AclEntryRecord {
    DWORD permissions = 0;
    ACCESS_MODE mode = NOT_USED_ACCESS;
    DWORD inheritance = 0;
    std::string trustee;  // "S-1-22-1-0"
};
std::vector<AclEntryRecord> LastAclEntries();

struct SecurityObjectCounts {
    long tokens = 0;
    long descriptors = 0;
    long acls = 0;
    long sids = 0;
};
SecurityObjectCounts LiveSecurityObjects();

bool IsImpersonating();

// A SID's text form ("S-1-1-0"); empty for an invalid SID.
std::string SidText(PSID sid);

// LocalFree's hook: frees a descriptor or ACL the security calls made and
// returns true; false for any other block.
bool ReleaseSecurityBlock(void* block);

}  // namespace StandIn
