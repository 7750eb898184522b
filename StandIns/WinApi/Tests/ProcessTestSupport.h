#pragma once
// Helpers of the process, session and snapshot tests: the sleeping helper
// program under a long, non-ASCII name, and snapshots as tables.
#include <windows.h>
#include <tlhelp32.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HelperProcess.h"
#include "StandIn.h"
#include "TestSandbox.h"

namespace ProcessTests {

// The helper's folder and file name below drive C: (more than 15 bytes, so
// the kernel's short name is cut; non-ASCII; unique to this test process, so
// that tests running side by side find only their own copies).
inline std::string HelperLeaf()
{
    return "Prozessübersicht-Hélper-" + std::to_string(getpid()) + ".exe";
}

inline std::string HelperFolder()
{
    return StandIn::DriveCFolder() + "/Prüfstand Ω";
}

// A copy of the helper program at HelperFolder()/HelperLeaf(); its POSIX path,
// or the empty text when it cannot be made.
inline std::string LongNamedHelper()
{
    std::filesystem::create_directories(HelperFolder());
    const std::string path = HelperFolder() + "/" + HelperLeaf();
    return CopyProgram(WINAPI_PROCESS_SLEEPER, path) ? path : std::string();
}

inline std::vector<PROCESSENTRY32W> Snapshot()
{
    std::vector<PROCESSENTRY32W> entries;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return entries;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        entries.push_back(entry);
    CloseHandle(snapshot);
    return entries;
}

inline const PROCESSENTRY32W* Find(const std::vector<PROCESSENTRY32W>& entries, pid_t id)
{
    for (const PROCESSENTRY32W& entry : entries)
        if (entry.th32ProcessID == DWORD(id))
            return &entry;
    return nullptr;
}

inline std::string Utf8(const WCHAR* text)
{
    return StandIn::ToUtf8(std::u16string(text, StandIn::Length(text)));
}

// The user the other-user tests run their helper as.
const long kOtherUser = 65534;

}  // namespace ProcessTests
