// Permissions and ownership over Windows access-control lists: the
// framework's read, write and execute rights for the owner, everyone and the
// current user, ownership tests, writability and copies of permissions.
#include <windows.h>
#include <aclapi.h>

#include <memory>

#include "CurrentUserPSID.h"
#include "GExceptionLocation.h"
#include "GPathName.h"
#include "OwnerPSID.h"
#include "PSecurityScopes.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32SystemException.h"
#include "WorldPSID.h"

using namespace PWin32FileSystemText;
using PSecurityScopes::LocalBlock;

namespace {

const DWORD kReadMask = 0x120089;     // FILE_GENERIC_READ
const DWORD kWriteMask = 0x1F0156;    // writing, deleting and the standard rights
const DWORD kExecuteMask = 0x1200A0;  // FILE_GENERIC_EXECUTE
const DWORD kAllMask = 0x1F01FF;      // FILE_ALL_ACCESS
// Byte size of the buffer that AccessCheck fills as its privilege set.
const DWORD kPrivilegeSetSize = 20;

// [[noreturn]] lets SidFor end in its default case without a return.
[[noreturn]] void ThrowFail()
{
    throw PWin32SystemException(int32_t(E_FAIL));
}

// A null target skips that right, so callers such as IsWritable can ask for only one.
void Assign(bool* target, bool value)
{
    if (target)
        *target = value;
}

// The current user's rights by an access check with the caller's token.
void CheckCurrentUser(PSECURITY_DESCRIPTOR descriptor, bool* read, bool* write, bool* execute)
{
    // Impersonation and the caller token are held for the whole loop, since every AccessCheck
    // needs the token.
    PSecurityScopes::Impersonation impersonation;
    PSecurityScopes::CallerToken token;
    GENERIC_MAPPING mapping = {kReadMask, kWriteMask, kExecuteMask, kAllMask};
    const struct {
        DWORD mask;
        bool* target;
    } rights[] = {{kReadMask, read}, {kWriteMask, write}, {kExecuteMask, execute}};
    // Each right gets its own AccessCheck. status is true only when every bit of that right's mask
    // is granted, and a failed call raises.
    for (const auto& right : rights) {
        DWORD desired = right.mask;
        MapGenericMask(&desired, &mapping);
        BYTE privileges[kPrivilegeSetSize] = {};
        DWORD privilegesLength = kPrivilegeSetSize;
        DWORD granted = 0;
        BOOL status = FALSE;
        if (!AccessCheck(descriptor, token.Get(), desired, &mapping,
                         reinterpret_cast<PPRIVILEGE_SET>(privileges), &privilegesLength,
                         &granted, &status))
            ThrowLastError();
        Assign(right.target, status != FALSE);
    }
}

// Only owner, everyone and current user have a SID here; any other type raises E_FAIL.
std::unique_ptr<PSIDHolder> SidFor(const GPathName& path, int32_t userType)
{
    switch (userType) {
    case PWin32FileSystemImp::kOwner:
        return std::unique_ptr<PSIDHolder>(new OwnerPSID(path));
    case PWin32FileSystemImp::kEveryone:
        return std::unique_ptr<PSIDHolder>(new WorldPSID());
    case PWin32FileSystemImp::kCurrentUser:
        return std::unique_ptr<PSIDHolder>(new CurrentUserPSID(path, true));
    default:
        ThrowFail();
    }
}

// The explicit entries of one user type: a grant of the wanted rights and a
// deny of the others (without the granted bits).
void WriteEntries(const GPathName& path, bool isFolder, int32_t userType, bool read,
                  bool write, bool execute)
{
    GExceptionLocation location(path);
    // Group and others are ignored silently, with no change and no error.
    if (userType == PWin32FileSystemImp::kGroup || userType == PWin32FileSystemImp::kOthers)
        return;
    const std::unique_ptr<PSIDHolder> sid = SidFor(path, userType);
    TRUSTEE_W trustee;
    BuildTrusteeWithSidW(&trustee, sid->GetSID());
    std::u16string native = ApiPath(path);
    LocalBlock descriptor;
    PACL dacl = nullptr;
    ThrowIfError(GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, &dacl, nullptr, &descriptor.block));
    const DWORD inheritance = isFolder ? SUB_CONTAINERS_AND_OBJECTS_INHERIT : NO_INHERITANCE;
    DWORD granted = 0, denied = 0;
    const struct {
        bool wanted;
        DWORD mask;
    } rights[] = {{read, kReadMask}, {write, kWriteMask}, {execute, kExecuteMask}};
    for (const auto& right : rights)
        (right.wanted ? granted : denied) |= right.mask;
    EXPLICIT_ACCESS_W entries[2] = {};
    ULONG count = 0;
    // With all three rights there is only a grant entry; with none there is only a deny entry.
    if (read || write || execute)
        entries[count++] = {granted, SET_ACCESS, inheritance, trustee};
    if (!(read && write && execute))
        entries[count++] = {denied & ~granted, DENY_ACCESS, inheritance, trustee};
    LocalBlock acl;
    PACL newAcl = nullptr;
    ThrowIfError(SetEntriesInAclW(count, entries, dacl, &newAcl));
    acl.block = newAcl;
    // SetNamedSecurityInfoW takes a non-const string, so data() is called on the non-const copy.
    ThrowIfError(SetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, newAcl, nullptr));
}

bool IsUnreachableAnswer(DWORD code)
{
    // These codes mean the trustee's rights could not be worked out, so the caller falls back to
    // an access check.
    return code == ERROR_ACCESS_DENIED || code == ERROR_NONE_MAPPED ||
           code == ERROR_NO_SUCH_DOMAIN || code == RPC_S_SERVER_UNAVAILABLE;
}

}  // namespace

void PWin32FileSystemImp::GetPermissions(const GPathName& path, UserType user, bool* read,
                                         bool* write, bool* execute)
{
    // Resolves the alias; the Alias variants act on the shortcut itself.
    GetAliasPermissions(ResolveAlias(path), user, read, write, execute);
}

void PWin32FileSystemImp::SetPermissions(const GPathName& path, int32_t users, bool read,
                                         bool write, bool execute)
{
    SetAliasPermissions(ResolveAlias(path), users, read, write, execute);
}

void PWin32FileSystemImp::GetAliasPermissions(const GPathName& path, int32_t user, bool* read,
                                              bool* write, bool* execute)
{
    GExceptionLocation location(path);
    const std::u16string native = ApiPath(path);
    LocalBlock descriptor;
    PACL dacl = nullptr;
    ThrowIfError(GetNamedSecurityInfoW(
        native.c_str(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
        nullptr, nullptr, &dacl, nullptr, &descriptor.block));
    if (user == kCurrentUser) {
        CheckCurrentUser(descriptor.block, read, write, execute);
        return;
    }
    if (user != kOwner && user != kEveryone)
        ThrowFail();
    const std::unique_ptr<PSIDHolder> sid = SidFor(path, user);
    TRUSTEE_W trustee;
    BuildTrusteeWithSidW(&trustee, sid->GetSID());
    ACCESS_MASK rights = 0;
    // For the owner and everyone, the rights are read from the ACL, not by an access check on a
    // token.
    const DWORD code = GetEffectiveRightsFromAclW(dacl, &trustee, &rights);
    // A share whose domain cannot be reached: the current user's rights.
    if (IsUnreachableAnswer(code)) {
        CheckCurrentUser(descriptor.block, read, write, execute);
        return;
    }
    ThrowIfError(code);
    // A right counts only when all its bits are present. For example, rights equal to
    // kReadMask|kExecuteMask give read and execute but not write.
    Assign(read, (rights & kReadMask) == kReadMask);
    Assign(write, (rights & kWriteMask) == kWriteMask);
    Assign(execute, (rights & kExecuteMask) == kExecuteMask);
}

void PWin32FileSystemImp::SetAliasPermissions(const GPathName& path, int32_t users, bool read,
                                              bool write, bool execute)
{
    // Folder entries are made inheritable; file entries are not.
    const bool isFolder = FolderExists(path);
    if (users & kOwner)
        WriteEntries(path, isFolder, kOwner, read, write, execute);
    if (users & kCurrentUser)
        WriteEntries(path, isFolder, kCurrentUser, read, write, execute);
    // Everyone also writes the owner's and the current user's entries, in that order, so the
    // explicit entries agree.
    if ((users & kEveryone) == kEveryone) {
        WriteEntries(path, isFolder, kOwner, read, write, execute);
        // A user who may not change the entries still gets everyone's written.
        try {
            WriteEntries(path, isFolder, kCurrentUser, read, write, execute);
        } catch (const PWin32SystemException& e) {
            if (e.GetSystemErrorCode() != ERROR_ACCESS_DENIED)
                throw;
        }
        WriteEntries(path, isFolder, kEveryone, read, write, execute);
    }
}

void PWin32FileSystemImp::CopyPermissions(const GPathName& from, const GPathName& to)
{
    CopyAliasPermissions(ResolveAlias(from), ResolveAlias(to));
}

void PWin32FileSystemImp::CopyAliasPermissions(const GPathName& from, const GPathName& to)
{
    GExceptionLocation location(40077, from, to);
    const std::u16string source = ApiPath(from);
    std::u16string destination = ApiPath(to);
    LocalBlock descriptor;
    PACL dacl = nullptr;
    // Only the DACL is copied; owner and group stay as they are on the destination.
    ThrowIfError(GetNamedSecurityInfoW(source.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, &dacl, nullptr, &descriptor.block));
    ThrowIfError(SetNamedSecurityInfoW(destination.data(), SE_FILE_OBJECT,
                                       DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                                       nullptr));
}

bool PWin32FileSystemImp::CheckIfOwner(const GPathName& path)
{
    return CheckAliasIfOwner(ResolveAlias(path));
}

bool PWin32FileSystemImp::CheckAliasIfOwner(const GPathName& path)
{
    GExceptionLocation location(path);
    OwnerPSID owner(path);
    BOOL member = FALSE;
    // A null token makes CheckTokenMembership use the calling thread's token. The answer is true
    // when the owner SID is the user or a group the user belongs to.
    if (!CheckTokenMembership(nullptr, owner.GetSID(), &member))
        ThrowLastError();
    return member != FALSE;
}

bool PWin32FileSystemImp::IsWritable(const GPathName& path)
{
    // The read-only attribute of the alias target answers first; only then is the current user's
    // write right checked.
    if (GetFileAttribute(path, FILE_ATTRIBUTE_READONLY, true))
        return false;
    bool write = false;
    GetPermissions(path, kCurrentUser, nullptr, &write, nullptr);
    return write;
}

void PWin32FileSystemImp::SetWritable(const GPathName& path, bool writable)
{
    bool read = false, write = false, execute = false;
    GetPermissions(path, kCurrentUser, &read, &write, &execute);
    const bool readOnly = GetFileAttribute(path, FILE_ATTRIBUTE_READONLY, true);
    // The attribute is in the wrong state when it equals the wanted writability. For example, when
    // making a read-only file writable for a user without write rights, write is granted first and
    // the attribute is then cleared. The final test then finds nothing to change.
    if (readOnly == writable) {
        // The attribute changes only once the user may write.
        if (!write) {
            SetPermissions(path, kCurrentUser, read, true, execute);
            write = true;
        }
        SetFileAttribute(path, FILE_ATTRIBUTE_READONLY, !writable, true);
    }
    // Making something unwritable ends here: after the attribute is set, the user's write right is
    // removed too.
    if (write != writable)
        SetPermissions(path, kCurrentUser, read, writable, execute);
}
