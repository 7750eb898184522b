#include "HostPaths.h"

#include "PMString.h"
#include "StandInFiles.h"

namespace HostSdk {

bool ToPosixFilePath(const PMString& windowsPath, std::string& posixPath)
{
    int32_t count = 0;
    const char16_t* units = windowsPath.GrabUTF16Buffer(&count);
    if (count == 0)
        return false;
    const std::u16string path(units, static_cast<size_t>(count));
    if (path.find(u'\0') != std::u16string::npos)
        return false;
    StandIn::ResolvedPath resolved;
    if (!StandIn::ResolvePath(path.c_str(), resolved))
        return false;
    posixPath = resolved.posix;
    return true;
}

}  // namespace HostSdk
