// The standard folders of Windows, of the user and of this program.
#include <shlobj.h>
#include <windows.h>

#include "GBuffer.h"
#include "GPathName.h"
#include "GSimpleException.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"
#include "PWin32FileSystemText.h"

using namespace PWin32FileSystemText;

namespace {

GString FromUnits(const GBuffer& units)
{
    return FromWide(reinterpret_cast<const WCHAR*>(units.GetPtr()), units.GetLength() / 2);
}

}  // namespace

void PWin32FileSystemImp::GetSHFolder(int32_t csidl, GPathName& out)
{
    WCHAR path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) !=
        0)
        throw GSimpleException(40072);
    out.SetNativePathString(FromWide(path));
}

void PWin32FileSystemImp::GetUserHomeFolder(GPathName& out) { GetSHFolder(CSIDL_PROFILE, out); }

void PWin32FileSystemImp::GetUserDocumentsFolder(GPathName& out)
{
    GetSHFolder(CSIDL_PERSONAL, out);
}

void PWin32FileSystemImp::GetApplicationsFolder(GPathName& out)
{
    GetSHFolder(CSIDL_PROGRAM_FILES, out);
}

void PWin32FileSystemImp::GetApplicationsFolder32(GPathName& out)
{
    GetSHFolder(CSIDL_PROGRAM_FILESX86, out);
}

void PWin32FileSystemImp::GetGlobalPreferenceFolder(GPathName& out)
{
    GetSHFolder(CSIDL_COMMON_APPDATA, out);
}

void PWin32FileSystemImp::GetCommonAppDataFolder(GPathName& out)
{
    GetSHFolder(CSIDL_COMMON_APPDATA, out);
}

void PWin32FileSystemImp::GetUserPreferenceFolder(GPathName& out)
{
    GetSHFolder(CSIDL_APPDATA, out);
}

void PWin32FileSystemImp::GetUserApplicationDataFolder(GPathName& out)
{
    GetSHFolder(CSIDL_APPDATA, out);
}

void PWin32FileSystemImp::GetDesktopFolder(GPathName& out)
{
    GetSHFolder(CSIDL_DESKTOPDIRECTORY, out);
}

void PWin32FileSystemImp::GetGlobalSystemFolder(GPathName& out)
{
    GetSHFolder(CSIDL_WINDOWS, out);
}

void PWin32FileSystemImp::GetSystemFolder(GPathName& out) { GetSHFolder(CSIDL_SYSTEM, out); }

void PWin32FileSystemImp::GetGlobalTempFolder(GPathName& out)
{
    std::u16string buffer(cPathBufferLength, u'\0');
    const DWORD length = GetTempPathW(cPathBufferLength, buffer.data());
    if (length == 0 || length >= cPathBufferLength) {
        out.Clear();
        return;
    }
    out.SetNativePathString(FromWide(buffer.data(), int32_t(length)));
}

// A buffer too small gets the size it needs, not the folder: the call asks
// again with that size, as long as the folder keeps growing.
void PWin32FileSystemImp::GetCurrentFolder(GPathName& out)
{
    std::u16string buffer(cPathBufferLength, u'\0');
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
        if (length == 0)
            ThrowLastError();
        if (length < buffer.size()) {
            out.SetNativePathString(FromWide(buffer.data(), int32_t(length)));
            return;
        }
        buffer.assign(length, u'\0');
    }
}

void PWin32FileSystemImp::GetApplicationPath(GPathName& out)
{
    out.SetNativePathString(FromUnits(PSystem::CreateModulePathUnicode()));
}

void PWin32FileSystemImp::GetDllPath(GPathName& out)
{
    out.SetNativePathString(FromUnits(PSystem::CreateDLLPathUnicode()));
}

void PWin32FileSystemImp::GetResourceFolder(GPathName& out)
{
    GPathName module;
    GetDllPath(module);
    out = module.GetBranch();
    out /= GPathName("Resources");
}

void PWin32FileSystemImp::GetDebugFolder(GPathName& out)
{
    GetGlobalTempFolder(out);
    if (FileExists(out))
        out.ReplaceLeaf(GString("QuorvelDebug"));
    else
        out /= GPathName("QuorvelDebug");
}
