#include "BasicQtSystem.h"

#include "GBQCSystem.h"

namespace BasicQtSystem {

QString GetWindowsSpecialFolder(int csidl)
{
    return GBQCSystem::GetWindowsSpecialFolder(csidl);
}

QString GetApplicationsFolder()
{
    return GBQCSystem::GetApplicationsFolder();
}

QString GetOSFolder()
{
    return GBQCSystem::GetOSFolder();
}

QString GetSystemFolder()
{
    return GBQCSystem::GetSystemFolder();
}

QString GetFontsFolder()
{
    return GBQCSystem::GetFontsFolder();
}

QString GetAppDataPath()
{
    return GBQCSystem::GetAppDataPath();
}

QString GetCommonAppDataPath()
{
    return GBQCSystem::GetCommonAppDataPath();
}

QString GetMyDocumentsPath()
{
    return GBQCSystem::GetMyDocumentsPath();
}

void GetMemoryInfo(quint64& workingSet, quint64& pageFile)
{
    GBQCSystem::GetMemoryInfo(workingSet, pageFile);
}

qint64 GetPid()
{
    return GBQCSystem::GetPid();
}

bool Supports64bit()
{
    return GBQCSystem::Supports64bit();
}

}  // namespace BasicQtSystem
