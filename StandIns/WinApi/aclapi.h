#pragma once
// Security descriptors, access-control lists, tokens and access checks of
// files, over POSIX owners and mode bits. Access-control lists proper are out
// of proportion here; the stand-in answers with this approximation:
//
// - SIDs: a user is S-1-22-1-<uid>, a group S-1-22-2-<gid>, everyone S-1-1-0.
// - A file's DACL reads as three allow entries: the owner's SID with the
//   owner bits, the group's SID with the group bits, everyone with the other
//   bits (read 0x120089, write 0x1F0156, execute 0x1200A0 each when the bit is
//   set); a folder's entries carry inheritance 3. There are no other entries.
// - Effective rights: the owner's SID gets the owner entry, the group's SID
//   the group entry, any other SID the everyone entry. AccessCheck takes the
//   class POSIX applies to the token's user (owner, member of the group,
//   other); root has no exemption there, as with the read-only attribute.
// - Writing entries: each trustee maps to a class the same way; SET_ACCESS
//   and GRANT_ACCESS turn on the rights whose whole mask is granted (SET also
//   turns the others off), DENY_ACCESS turns off every right sharing a bit
//   with the denied mask. Setting the DACL changes the mode bits; only the
//   file's owner (or the superuser, as chmod allows) may (5 otherwise).
// - A token is the process's effective user and groups. A thread has a
//   token only while it impersonates (ImpersonateSelf).
//
// Windows declares the token calls in securitybaseapi.h and
// processthreadsapi.h and the network user in winnetwk.h; here they are
// declared in this header, which windows.h does not include (as on Windows),
// so that only its users see them. Descriptors and ACLs are freed with
// LocalFree, SIDs of AllocateAndInitializeSid with FreeSid.
//
// STANDIN_FAIL entries "Call" or "Call=code" make a call answer that code
// (default 5); "SetEntriesInAclW@<sid>=code" fails only entries for that SID.
#include "accctrl.h"
#include "windows.h"

// The codes of the security calls (winerror.h holds the older ones).
#ifndef ERROR_NO_TOKEN
#define ERROR_NO_TOKEN 1008L
#endif
#ifndef ERROR_NO_IMPERSONATION_TOKEN
#define ERROR_NO_IMPERSONATION_TOKEN 1309L
#endif
#ifndef ERROR_INVALID_ACL
#define ERROR_INVALID_ACL 1336L
#endif
#ifndef ERROR_INVALID_SID
#define ERROR_INVALID_SID 1337L
#endif
#ifndef ERROR_NO_SUCH_DOMAIN
#define ERROR_NO_SUCH_DOMAIN 1355L
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005L)
#endif

typedef DWORD ACCESS_MASK;
typedef ACCESS_MASK* PACCESS_MASK;
typedef DWORD SECURITY_INFORMATION;
typedef void* PSECURITY_DESCRIPTOR;

#define OWNER_SECURITY_INFORMATION 0x00000001
#define GROUP_SECURITY_INFORMATION 0x00000002
#define DACL_SECURITY_INFORMATION 0x00000004

#define ACL_REVISION 2
typedef struct _ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
} ACL, *PACL;

#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
typedef struct _ACE_HEADER {
    BYTE AceType;
    BYTE AceFlags;
    WORD AceSize;
} ACE_HEADER;
typedef struct _ACCESS_ALLOWED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
} ACCESS_ALLOWED_ACE;

typedef struct _GENERIC_MAPPING {
    ACCESS_MASK GenericRead;
    ACCESS_MASK GenericWrite;
    ACCESS_MASK GenericExecute;
    ACCESS_MASK GenericAll;
} GENERIC_MAPPING, *PGENERIC_MAPPING;

typedef struct _LUID {
    DWORD LowPart;
    LONG HighPart;
} LUID;
typedef struct _LUID_AND_ATTRIBUTES {
    LUID Luid;
    DWORD Attributes;
} LUID_AND_ATTRIBUTES;
typedef struct _PRIVILEGE_SET {
    DWORD PrivilegeCount;
    DWORD Control;
    LUID_AND_ATTRIBUTES Privilege[1];
} PRIVILEGE_SET, *PPRIVILEGE_SET;

typedef enum _SECURITY_IMPERSONATION_LEVEL {
    SecurityAnonymous,
    SecurityIdentification,
    SecurityImpersonation,
    SecurityDelegation
} SECURITY_IMPERSONATION_LEVEL;

#define TOKEN_QUERY 0x0008
typedef enum _TOKEN_INFORMATION_CLASS { TokenUser = 1 } TOKEN_INFORMATION_CLASS;
typedef struct _SID_AND_ATTRIBUTES {
    PSID Sid;
    DWORD Attributes;
} SID_AND_ATTRIBUTES;
typedef struct _TOKEN_USER {
    SID_AND_ATTRIBUTES User;
} TOKEN_USER, *PTOKEN_USER;

#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}
#define SECURITY_WORLD_RID 0x00000000

// SIDs.
BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE subAuthorityCount,
                              DWORD sub0, DWORD sub1, DWORD sub2, DWORD sub3, DWORD sub4,
                              DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid);
PVOID FreeSid(PSID sid);
BOOL CopySid(DWORD destinationLength, PSID destination, PSID source);

// Tokens: the thread's only while it impersonates (ERROR_NO_TOKEN
// otherwise); the process's for the current process alone.
BOOL ImpersonateSelf(SECURITY_IMPERSONATION_LEVEL level);
BOOL RevertToSelf();
BOOL OpenThreadToken(HANDLE thread, DWORD desiredAccess, BOOL openAsSelf, PHANDLE token);
BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess, PHANDLE token);
// TokenUser only; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER and
// *returnLength set to the bytes needed.
BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS infoClass, LPVOID info,
                         DWORD infoLength, PDWORD returnLength);
// Whether a SID is the token's user, one of its groups or everyone; a null
// token is the caller's.
BOOL CheckTokenMembership(HANDLE token, PSID sid, PBOOL isMember);

// Access checks.
void MapGenericMask(PDWORD accessMask, PGENERIC_MAPPING mapping);
BOOL AccessCheck(PSECURITY_DESCRIPTOR descriptor, HANDLE clientToken, DWORD desiredAccess,
                 PGENERIC_MAPPING mapping, PPRIVILEGE_SET privileges, LPDWORD privilegesLength,
                 LPDWORD grantedAccess, LPBOOL accessStatus);

// A file's security: the owner and group SIDs and the DACL point into the
// descriptor returned. Results are Windows error codes.
DWORD GetNamedSecurityInfoW(LPCWSTR objectName, SE_OBJECT_TYPE objectType,
                            SECURITY_INFORMATION securityInfo, PSID* owner, PSID* group,
                            PACL* dacl, PACL* sacl, PSECURITY_DESCRIPTOR* descriptor);
// DACL_SECURITY_INFORMATION only: the DACL's three classes become the mode.
DWORD SetNamedSecurityInfoW(LPWSTR objectName, SE_OBJECT_TYPE objectType,
                            SECURITY_INFORMATION securityInfo, PSID owner, PSID group, PACL dacl,
                            PACL sacl);
void BuildTrusteeWithSidW(PTRUSTEE_W trustee, PSID sid);
DWORD GetEffectiveRightsFromAclW(PACL acl, PTRUSTEE_W trustee, PACCESS_MASK rights);
DWORD SetEntriesInAclW(ULONG count, PEXPLICIT_ACCESS_W entries, PACL oldAcl, PACL* newAcl);

// The user name under which a network drive ("N:", "N:\...") or share
// ("\\server\share...") of STANDIN_NETDRIVES is used: the logon name.
// ERROR_MORE_DATA with *length set to the units needed with the terminator;
// ERROR_NOT_CONNECTED for anything else.
DWORD WNetGetUserW(LPCWSTR name, LPWSTR userName, LPDWORD length);

#define GetNamedSecurityInfo GetNamedSecurityInfoW
#define SetNamedSecurityInfo SetNamedSecurityInfoW
#define BuildTrusteeWithSid BuildTrusteeWithSidW
#define GetEffectiveRightsFromAcl GetEffectiveRightsFromAclW
#define SetEntriesInAcl SetEntriesInAclW
#define WNetGetUser WNetGetUserW
