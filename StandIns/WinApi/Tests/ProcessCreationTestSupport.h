#pragma once
// Helpers of the tests that start programs: the probe program copied below
// drive C:, its report file, and starting it with CreateProcessW.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HelperProcess.h"
#include "ProcessProbeReport.h"
#include "StandIn.h"
#include "TestSandbox.h"

namespace ProcessCreationTests {

// C:\Tools\Probe.exe, a copy of the probe program.
inline const std::u16string kProbe = u"C:\\Tools\\Probe.exe";

inline std::string ToolsFolder()
{
    return StandIn::DriveCFolder() + "/Tools";
}

inline bool InstallProbe(const std::string& posixPath = ToolsFolder() + "/Probe.exe")
{
    std::filesystem::create_directories(std::filesystem::path(posixPath).parent_path());
    return CopyProgram(PROCESS_PROBE, posixPath);
}

// The report file the next probe writes; any earlier one is removed.
inline std::string ReportPath()
{
    const std::string path = TestSandboxRoot() + "/probe-report";
    std::filesystem::remove(path);
    setenv("PROBE_REPORT", path.c_str(), 1);
    return path;
}

inline void SetMode(const char* mode)
{
    if (mode)
        setenv("PROBE_MODE", mode, 1);
    else
        unsetenv("PROBE_MODE");
}

// A CreateProcessW call: its result, its error, and the handles to close.
struct Start {
    BOOL started = FALSE;
    DWORD error = 0;
    PROCESS_INFORMATION info = {};

    Start(LPCWSTR application, const std::u16string& line, LPCWSTR folder = nullptr,
          DWORD flags = CREATE_NEW_CONSOLE)
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::u16string writable = line;
        SetLastError(0);
        started = CreateProcessW(application, line.empty() ? nullptr : &writable[0], nullptr, nullptr,
                                 FALSE, flags, nullptr, folder, &startup, &info);
        error = started ? 0 : GetLastError();
    }
    ~Start() { Close(); }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    void Close()
    {
        if (info.hThread)
            CloseHandle(info.hThread);
        if (info.hProcess)
            CloseHandle(info.hProcess);
        info.hThread = info.hProcess = nullptr;
    }
};

}  // namespace ProcessCreationTests
