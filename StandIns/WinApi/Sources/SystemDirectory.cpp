// The system folder.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "StandInFiles.h"

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size)
{
    std::u16string folder;
    if (!StandIn::SpecialFolder(CSIDL_SYSTEM, folder))
        return StandIn::Fail(ERROR_PATH_NOT_FOUND), 0;
    if (!buffer || size <= folder.size())
        return UINT(folder.size() + 1);
    std::memcpy(buffer, folder.c_str(), (folder.size() + 1) * sizeof(WCHAR));
    return UINT(folder.size());
}
