#include "GBQCSystem.h"

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <QCoreApplication>

#include "GBQCEncode.h"
#include "GBQCNativePath.h"

namespace {

// The folder as the shell gives it, or false.
bool ShellFolder(int csidl, QString& folder)
{
    WCHAR path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return false;
    folder = GBQCNativePath::fromWin32(GBQCEncode::fromUtf16(path, -1));
    return true;
}

}  // namespace

namespace GBQCSystem {

QString GetWindowsSpecialFolder(int csidl)
{
    QString folder;
    if (!ShellFolder(csidl, folder))
        return QLatin1String("");
    return folder;
}

QString GetApplicationsFolder()
{
    return GetWindowsSpecialFolder(CSIDL_PROGRAM_FILES);
}

QString GetOSFolder()
{
    return GetWindowsSpecialFolder(CSIDL_WINDOWS);
}

QString GetSystemFolder()
{
    return GetWindowsSpecialFolder(CSIDL_SYSTEM);
}

QString GetFontsFolder()
{
    return GetWindowsSpecialFolder(CSIDL_FONTS);
}

QString GetAppDataPath()
{
    return GetWindowsSpecialFolder(CSIDL_APPDATA);
}

QString GetCommonAppDataPath()
{
    return GetWindowsSpecialFolder(CSIDL_COMMON_APPDATA);
}

QString GetMyDocumentsPath()
{
    QString folder;
    if (!ShellFolder(CSIDL_PERSONAL, folder))
        return QString();
    return folder;
}

void GetMemoryInfo(quint64& workingSet, quint64& pageFile)
{
    workingSet = 0;
    pageFile = 0;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
    if (!process)
        return;
    PROCESS_MEMORY_COUNTERS counters;
    if (GetProcessMemoryInfo(process, &counters, sizeof counters)) {
        workingSet = counters.WorkingSetSize;
        pageFile = counters.PagefileUsage;
    }
    CloseHandle(process);
}

qint64 GetPid()
{
    return QCoreApplication::applicationPid();
}

bool Supports64bit()
{
    using IsWow64ProcessFunction = BOOL (*)(HANDLE, PBOOL);
    const HMODULE kernel = GetModuleHandleA("kernel32");
    const auto isWow64Process =
        kernel ? reinterpret_cast<IsWow64ProcessFunction>(GetProcAddress(kernel, "IsWow64Process"))
               : nullptr;
    BOOL wow64 = FALSE;
    if (!isWow64Process || !isWow64Process(GetCurrentProcess(), &wow64))
        return false;
    return wow64 != FALSE;
}

}  // namespace GBQCSystem
