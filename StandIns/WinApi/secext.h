#pragma once
// The user's name in the formats of security accounts.
#include "wintypes.h"

typedef enum {
    NameUnknown = 0,
    NameFullyQualifiedDN = 1,
    NameSamCompatible = 2,
    NameDisplay = 3,
    NameUniqueId = 6,
    NameCanonical = 7,
    NameUserPrincipal = 8,
    NameCanonicalEx = 9,
    NameServicePrincipal = 10,
    NameDnsDomain = 12,
    NameGivenName = 13,
    NameSurname = 14
} EXTENDED_NAME_FORMAT, *PEXTENDED_NAME_FORMAT;

// NameSamCompatible only: the computer's NetBIOS name, a backslash and the
// logon name (STANDIN_LOGON). Other formats fail with ERROR_NONE_MAPPED, as
// on a computer outside a domain. A buffer too small fails with
// ERROR_MORE_DATA and *size set to the units needed with the terminator; on
// success *size is the length without it.
BOOLEAN GetUserNameExW(EXTENDED_NAME_FORMAT nameFormat, LPWSTR nameBuffer, PULONG size);
#define GetUserNameEx GetUserNameExW
