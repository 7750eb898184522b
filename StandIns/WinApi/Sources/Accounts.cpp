// Accounts and their security identifiers: the stand-in's logon name is the
// current user, other names come from the password database.
#include <windows.h>
#include <secext.h>

#include <cstring>
#include <string>

#include <unistd.h>

#include "AccountDatabase.h"
#include "StandInProcesses.h"

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
}

bool EqualIgnoringAsciiCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// The uid of an account name, "user" or "DOMAIN\user" with this computer as
// the domain.
bool AccountUid(const std::u16string& account, uid_t& uid)
{
    std::u16string user = account;
    const size_t slash = account.find(u'\\');
    if (slash != std::u16string::npos) {
        if (!EqualIgnoringAsciiCase(account.substr(0, slash), StandIn::ComputerName()))
            return false;
        user = account.substr(slash + 1);
    }
    if (user.empty())
        return false;
    if (EqualIgnoringAsciiCase(user, StandIn::ToUtf16(StandIn::LogonName()))) {
        uid = geteuid();
        return true;
    }
    StandIn::Account entry;
    if (!StandIn::AccountByName(StandIn::ToUtf8(user), entry))
        return false;
    uid = entry.uid;
    return true;
}

const BYTE* Bytes(PSID sid)
{
    return static_cast<const BYTE*>(sid);
}

}  // namespace

BOOL IsValidSid(PSID sid)
{
    if (!sid)
        return FALSE;
    return Bytes(sid)[0] == SID_REVISION && Bytes(sid)[1] <= SID_MAX_SUB_AUTHORITIES;
}

DWORD GetLengthSid(PSID sid)
{
    return sid ? DWORD(8 + 4 * Bytes(sid)[1]) : 0;
}

BOOL EqualSid(PSID sid1, PSID sid2)
{
    if (!IsValidSid(sid1) || !IsValidSid(sid2))
        return FALSE;
    const DWORD length = GetLengthSid(sid1);
    return length == GetLengthSid(sid2) && std::memcmp(sid1, sid2, length) == 0;
}

BOOL LookupAccountNameW(LPCWSTR systemName, LPCWSTR accountName, PSID sid, LPDWORD sidSize,
                        LPWSTR referencedDomainName, LPDWORD domainSize, PSID_NAME_USE use)
{
    if (!accountName || !sidSize || !domainSize || !use)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    // Another computer is never reachable here, as a server that does not
    // answer; this computer's own name is the local system.
    if (systemName && *systemName && std::u16string(systemName) != StandIn::ComputerName())
        return StandIn::Fail(RPC_S_SERVER_UNAVAILABLE), FALSE;
    uid_t uid = 0;
    if (!AccountUid(std::u16string(accountName), uid))
        return StandIn::Fail(ERROR_NONE_MAPPED), FALSE;
    const std::u16string domain = StandIn::ComputerName();
    if (!sid || *sidSize < StandIn::kUserSidLength || !referencedDomainName ||
        *domainSize < domain.size() + 1) {
        *sidSize = StandIn::kUserSidLength;
        *domainSize = DWORD(domain.size() + 1);
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), FALSE;
    }
    StandIn::WriteUserSid(uid, sid);
    std::memcpy(referencedDomainName, domain.c_str(), (domain.size() + 1) * sizeof(WCHAR));
    *sidSize = StandIn::kUserSidLength;
    *domainSize = DWORD(domain.size());
    *use = SidTypeUser;
    return TRUE;
}

BOOLEAN GetUserNameExW(EXTENDED_NAME_FORMAT nameFormat, LPWSTR nameBuffer, PULONG size)
{
    if (!size)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (nameFormat != NameSamCompatible)
        return StandIn::Fail(ERROR_NONE_MAPPED), FALSE;
    const std::u16string name =
        StandIn::ComputerName() + u"\\" + StandIn::ToUtf16(StandIn::LogonName());
    if (!nameBuffer || *size < name.size() + 1) {
        *size = ULONG(name.size() + 1);
        return StandIn::Fail(ERROR_MORE_DATA), FALSE;
    }
    std::memcpy(nameBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *size = ULONG(name.size());
    return TRUE;
}
