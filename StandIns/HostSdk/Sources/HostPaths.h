#pragma once
// The host's files are named by Windows paths (IDFile); the host stand-in
// reaches them through the Windows stand-in's drive mapping.
#include <string>

class PMString;

namespace HostSdk {

// The POSIX path of a Windows path, with the stored case of the names that
// exist (Windows names ignore case); false for a path outside the mapped
// drives and shares or outside Windows' rules.
bool ToPosixFilePath(const PMString& windowsPath, std::string& posixPath);

}  // namespace HostSdk
