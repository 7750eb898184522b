#include "PWin32SystemInfo.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "GFileSystemBase.h"
#include "GPlatformEncoding.h"
#include "GUnicodeEncoding.h"
#include "PSystem.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef void(WINAPI* GetNativeSystemInfoFunction)(LPSYSTEM_INFO);

const int32_t cOSWin81Server = PSystem::cOSWin81 + 1;
const int32_t cSystemFolder = -7;
const int32_t cWindowsFolder = -1;

void AppendText(GString& report, const std::string& text)
{
    report += GString(text.c_str());
}

// label, tab, value, line feed
void AppendLine(GString& report, const char* label, const std::string& value)
{
    AppendText(report, std::string(label) + "\t" + value + "\n");
}

void AppendLine(GString& report, const char* label, uint64_t value)
{
    AppendLine(report, label, std::to_string(value));
}

void AppendEnd(GString& report)
{
    AppendText(report, "\t\n");
}

SYSTEM_INFO NativeSystemInfo()
{
    SYSTEM_INFO info;
    std::memset(&info, 0, sizeof info);
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto native = kernel ? reinterpret_cast<GetNativeSystemInfoFunction>(
                                     GetProcAddress(kernel, "GetNativeSystemInfo"))
                               : nullptr;
    if (native)
        native(&info);
    else
        GetSystemInfo(&info);
    return info;
}

// The version call's figures for the systems it reports truthfully.
void AppendVersionRecord(GString& report)
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info))
        return;
    AppendLine(report, "Windows Major Version:", info.dwMajorVersion);
    AppendLine(report, "Windows Minor Version:", info.dwMinorVersion);
    AppendLine(report, "Build number:", info.dwBuildNumber);
    AppendLine(report, "Platform ID:", info.dwPlatformId);
    AppendText(report, "Service Pack Description:\t");
    info.szCSDVersion[sizeof info.szCSDVersion - 1] = '\0';
    report += GString(info.szCSDVersion, GPlatformEncoding::GetInstance(), true);
    AppendText(report, "\n");
}

}  // namespace

const char* PWin32SystemInfo::ArchitectureName(uint16_t architecture)
{
    switch (architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return "x86";
    case PROCESSOR_ARCHITECTURE_IA64:
        return "Intel Itanium Processor Family (IPF)";
    case PROCESSOR_ARCHITECTURE_AMD64:
        return "x64";
    case PROCESSOR_ARCHITECTURE_UNKNOWN:
        return "Architecture not known by the OS";
    default:
        return "Architecture unknown";
    }
}

void PWin32SystemInfo::GetProcessorInfo(GString& report)
{
    const SYSTEM_INFO info = NativeSystemInfo();
    AppendLine(report, "Num Processors:", info.dwNumberOfProcessors);
    AppendLine(report, "Processor Architecture:",
               std::to_string(info.wProcessorArchitecture) + "  (" +
                   ArchitectureName(info.wProcessorArchitecture) + ")");
    AppendLine(report, "Processor Level:", info.wProcessorLevel);
    AppendLine(report, "Processor Revision:", info.wProcessorRevision);
    if (PSystem::IsWow64())
        AppendText(report, "Running under Wow64\n");
    AppendEnd(report);
}

void PWin32SystemInfo::GetOSVersionInfo(GString& report)
{
    // Taken once per process.
    static const int32_t sOSCode = PSystem::GetOSCode();
    AppendOSReport(report, sOSCode);
}

void PWin32SystemInfo::AppendOSReport(GString& report, int32_t osCode)
{
    if (osCode < PSystem::cOSWin81) {
        AppendVersionRecord(report);
    } else if (osCode <= cOSWin81Server) {
        // The version call says 6.2 on Windows 8.1.
        AppendLine(report, "Windows Major Version:", 6);
        AppendLine(report, "Windows Minor Version:", 3);
        if (osCode == cOSWin81Server)
            AppendLine(report, "Windows Server version", "");
    }
    AppendEnd(report);
}

void PWin32SystemInfo::GetMemoryInfo(GString& report)
{
    MEMORYSTATUS status;
    std::memset(&status, 0, sizeof status);
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    AppendLine(report, "Memory Total physical:", status.dwTotalPhys);
    AppendLine(report, "Memory Available physical:", status.dwAvailPhys);
    AppendLine(report, "Memory Total pagefile:", status.dwTotalPageFile);
    AppendLine(report, "Memory Available pagefile:", status.dwAvailPageFile);
    AppendLine(report, "Memory Total virtual:", status.dwTotalVirtual);
    AppendLine(report, "Memory Available virtual:", status.dwAvailVirtual);
    AppendEnd(report);
}

GPathName PWin32SystemInfo::FindDLL(const GPathName& folder, const GString& name)
{
    typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;
    const GPathName leaf(name);
    for (int candidate = 0; candidate < 3; ++candidate) {
        GPathName path;
        try {
            const GPathName base = candidate == 0   ? folder
                                   : candidate == 1 ? FileSystem::GetSpecialPath(cSystemFolder)
                                                    : FileSystem::GetSpecialPath(cWindowsFolder);
            path = base / leaf;
            path.ReplaceExtension(GString("dll"));
        } catch (const GException&) {
            // A folder the system cannot name holds no candidate.
            continue;
        }
        if (FileSystem::TryFileExists(path))
            return path;
    }
    return GPathName();
}

GString PWin32SystemInfo::GetFileVersion(const GPathName& path)
{
    const GBuffer wide = path.GetWin32APIPathString().GetBuffer(GUnicodeEncoding::GetInstance());
    const auto* name = reinterpret_cast<const WCHAR*>(wide.GetPtr());
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(name, &handle);
    if (size == 0)
        return GString();
    std::vector<unsigned char> block(size);
    LPVOID value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(name, handle, size, block.data()) ||
        !VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return GString();
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    return FormatVersion(fixed->dwProductVersionMS, fixed->dwProductVersionLS, fixed->dwFileVersionMS,
                         fixed->dwFileVersionLS);
}

GString PWin32SystemInfo::FormatVersion(uint32_t productMS, uint32_t productLS, uint32_t fileMS,
                                        uint32_t fileLS)
{
    const auto text = [](uint32_t high, uint32_t low) {
        return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
               std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
    };
    std::string version = text(productMS, productLS);
    if (fileMS != productMS || fileLS != productLS)
        version += " / " + text(fileMS, fileLS);
    return GString(version.c_str());
}
