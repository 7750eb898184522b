// Permissions and ownership. The access-control layer completes this file
// (DACL reading and writing, access checks, owner SIDs); until then the
// rights and ownership fail the Windows way, and copying permissions leaves
// the destination with what it inherited when it was made, so that folder
// copies still work.
#include <windows.h>

#include "GPathName.h"
#include "PWin32FileSystemImp.h"
#include "PWin32SystemException.h"

namespace {

[[noreturn]] void NotYetAvailable()
{
    throw PWin32SystemException(ERROR_CALL_NOT_IMPLEMENTED);
}

}  // namespace

void PWin32FileSystemImp::GetPermissions(const GPathName&, UserType, bool*, bool*, bool*)
{
    NotYetAvailable();
}

void PWin32FileSystemImp::SetPermissions(const GPathName&, int32_t, bool, bool, bool)
{
    NotYetAvailable();
}

void PWin32FileSystemImp::GetAliasPermissions(const GPathName&, int32_t, bool*, bool*, bool*)
{
    NotYetAvailable();
}

void PWin32FileSystemImp::SetAliasPermissions(const GPathName&, int32_t, bool, bool, bool)
{
    NotYetAvailable();
}

void PWin32FileSystemImp::CopyPermissions(const GPathName& from, const GPathName& to)
{
    CopyAliasPermissions(ResolveAlias(from), ResolveAlias(to));
}

void PWin32FileSystemImp::CopyAliasPermissions(const GPathName&, const GPathName&)
{
    // The DACL copy comes with the access-control layer.
}

bool PWin32FileSystemImp::CheckIfOwner(const GPathName& path)
{
    return CheckAliasIfOwner(ResolveAlias(path));
}

bool PWin32FileSystemImp::CheckAliasIfOwner(const GPathName&)
{
    NotYetAvailable();
}

bool PWin32FileSystemImp::IsWritable(const GPathName& path)
{
    if (GetFileAttribute(path, FILE_ATTRIBUTE_READONLY, true))
        return false;
    bool write = false;
    GetPermissions(path, kCurrentUser, nullptr, &write, nullptr);
    return write;
}

void PWin32FileSystemImp::SetWritable(const GPathName&, bool)
{
    NotYetAvailable();
}
