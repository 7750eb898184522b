#pragma once
// Security identifiers of users. A user's SID is S-1-22-1-<uid> (the
// "Unix user" authority), so two SIDs are equal exactly when their uids are.
#include "wintypes.h"

typedef struct _SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
} SID_IDENTIFIER_AUTHORITY, *PSID_IDENTIFIER_AUTHORITY;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15

typedef struct _SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    DWORD SubAuthority[1];
} SID;
typedef void* PSID;

typedef enum _SID_NAME_USE {
    SidTypeUser = 1,
    SidTypeGroup,
    SidTypeDomain,
    SidTypeAlias,
    SidTypeWellKnownGroup,
    SidTypeDeletedAccount,
    SidTypeInvalid,
    SidTypeUnknown,
    SidTypeComputer,
    SidTypeLabel
} SID_NAME_USE, *PSID_NAME_USE;

BOOL IsValidSid(PSID sid);
DWORD GetLengthSid(PSID sid);
// FALSE when either SID is not valid.
BOOL EqualSid(PSID sid1, PSID sid2);

// A name of this computer's accounts, "user" or "COMPUTER\user": the
// stand-in's logon name (STANDIN_LOGON, ignoring ASCII case) is the current
// user; other names come from the password database; an unknown name or
// another domain fails with ERROR_NONE_MAPPED. Only this computer (a null or
// empty name, or its own); another server fails with 1722, as unanswering.
// Buffers too small fail with ERROR_INSUFFICIENT_BUFFER and both sizes set to
// what is needed (the domain with its terminator). The domain: NetBIOS name.
BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidSize,
                        LPWSTR referencedDomainName, LPDWORD domainSize, PSID_NAME_USE use);
#define LookupAccountName LookupAccountNameW
