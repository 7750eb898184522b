// The SID holders and security scopes of the permission members.
#include "CurrentUserPSID.h"
#include "OwnerPSID.h"
#include "PSecurityScopes.h"
#include "WorldPSID.h"

#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "GExceptionLocation.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"
#include "PWin32SystemException.h"

using namespace PWin32FileSystemText;

namespace PSecurityScopes {

CallerToken::CallerToken()
{
    // The thread's token is used when the thread has one. ERROR_NO_TOKEN means it has none and the
    // process token stands in; any other failure throws.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &mToken))
        return;
    mToken = nullptr;
    if (GetLastError() != ERROR_NO_TOKEN)
        ThrowLastError();
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &mToken)) {
        mToken = nullptr;
        ThrowLastError();
    }
}

CallerToken::~CallerToken()
{
    if (mToken)
        CloseHandle(mToken);
}

void CallerToken::Close()
{
    // The field is cleared before closing, so the destructor never closes the handle again, even
    // when CloseHandle fails and this throws.
    HANDLE token = mToken;
    mToken = nullptr;
    if (!CloseHandle(token))
        ThrowLastError();
}

}  // namespace PSecurityScopes

OwnerPSID::OwnerPSID(const GPathName& path)
{
    GExceptionLocation location(path);
    const std::u16string native = ApiPath(path);
    // mSID points into mDescriptor, the single LocalFree block the call returns, so freeing the
    // descriptor also releases the SID.
    const DWORD code = GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT,
                                             OWNER_SECURITY_INFORMATION, &mSID, nullptr, nullptr,
                                             nullptr, &mDescriptor);
    // The destructor does not run when the constructor raises.
    if (code == ERROR_SUCCESS && IsValidSid(mSID))
        return;
    if (mDescriptor)
        LocalFree(mDescriptor);
    mDescriptor = nullptr;
    // A successful call that yields an invalid SID is reported as ERROR_INVALID_SID.
    throw PWin32SystemException(int32_t(code != ERROR_SUCCESS ? code : DWORD(ERROR_INVALID_SID)));
}

OwnerPSID::~OwnerPSID()
{
    if (mDescriptor)
        LocalFree(mDescriptor);
}

WorldPSID::WorldPSID()
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    // One subauthority, SECURITY_WORLD_RID, under the world authority gives the well-known
    // Everyone SID, which is released with FreeSid.
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &mSID)) {
        mSID = nullptr;
        ThrowLastError();
        throw PWin32SystemException(ERROR_INVALID_SID);
    }
    if (!IsValidSid(mSID)) {
        FreeSid(mSID);
        mSID = nullptr;
        throw PWin32SystemException(ERROR_INVALID_SID);
    }
}

WorldPSID::~WorldPSID()
{
    if (mSID)
        FreeSid(mSID);
}

CurrentUserPSID::CurrentUserPSID(const GPathName& path, bool preferNetworkUser)
{
    try {
        // The network account is tried only when asked for; when it yields nothing, the token's
        // user is used.
        if (preferNetworkUser && FromNetworkUser(path))
            return;
        FromToken();
    } catch (...) {
        delete[] mCopy;
        mCopy = nullptr;
        throw;
    }
}

CurrentUserPSID::~CurrentUserPSID()
{
    delete[] mCopy;
}

bool CurrentUserPSID::FromNetworkUser(const GPathName& path)
{
    using Facade = GFileSystemBase<PWin32FileSystemImp>;
    // Only network volumes have a connection user to ask for.
    if (Facade::GetVolumeType(path, false) != PWin32FileSystemImp::kNetworkVolume)
        return false;
    GPathName unc;
    if (!Facade::GetUNCPath(path, unc))
        return false;
    const std::u16string root = Wide(unc.GetRootName().GetNativePathString());
    DWORD length = 0;
    // A first call with no buffer reports the needed length through ERROR_MORE_DATA.
    if (WNetGetUserW(root.c_str(), nullptr, &length) != ERROR_MORE_DATA)
        return false;
    std::vector<WCHAR> user(size_t(2) * length + 1, 0);
    length = DWORD(user.size());
    if (WNetGetUserW(root.c_str(), user.data(), &length) != NO_ERROR)
        return false;
    // The server: the root's native form without its two leading backslashes,
    // up to the share.
    std::u16string server = root.size() > 2 && root.compare(0, 2, u"\\\\") == 0 ? root.substr(2)
                                                                               : root;
    // For example, a root of \\host\share gives host, the machine on which the account name is
    // looked up.
    server = server.substr(0, server.find(u'\\'));
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use;
    // A first call with no buffers only fills in the two sizes.
    LookupAccountNameW(server.c_str(), user.data(), nullptr, &sidSize, nullptr, &domainSize,
                       &use);
    if (sidSize == 0)
        return false;
    mCopy = new BYTE[sidSize]();
    std::vector<WCHAR> domain(size_t(domainSize) + 1, 0);
    if (!LookupAccountNameW(server.c_str(), user.data(), mCopy, &sidSize, domain.data(),
                            &domainSize, &use)) {
        delete[] mCopy;
        mCopy = nullptr;
        return false;
    }
    // mSID aliases the owned copy, so it lives exactly as long as mCopy.
    mSID = mCopy;
    return true;
}

void CurrentUserPSID::FromToken()
{
    PSecurityScopes::Impersonation impersonation;
    PSecurityScopes::CallerToken token;
    DWORD size = 0;
    // A sizing call: it fails, but it reports the size the user information needs.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        ThrowLastError();
    std::vector<BYTE> information(size, 0);
    if (!GetTokenInformation(token.Get(), TokenUser, information.data(), size, &size))
        ThrowLastError();
    // The token is not needed once its user information is held; closing can throw.
    token.Close();
    PSID user = reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid;
    if (!IsValidSid(user))
        throw PWin32SystemException(ERROR_INVALID_SID);
    const DWORD length = GetLengthSid(user);
    // The SID lies inside `information`, which is freed on return, so it is copied into memory
    // this object owns. A failed copy is freed by the constructor's handler.
    mCopy = new BYTE[length];
    if (!CopySid(length, mCopy, user))
        ThrowLastError();
    mSID = mCopy;
}
