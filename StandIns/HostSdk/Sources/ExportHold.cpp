/*
 * Pauses an export at a process-wide gate. The gate path comes from HOSTSDK_EXPORT_HOLD on first
 * use or from Set, and an empty path means no pause. Wait creates "<gate>.held" to show it is
 * waiting, then polls until the gate path exists or kLongestHoldMs passes. A mutex guards the
 * path.
 */
#include "ExportHold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace HostSdk {

ExportHold& ExportHold::Get()
{
    // Created once and never deleted; the environment is read only on that first call.
    static ExportHold* hold = [] {
        auto* made = new ExportHold();
        if (const char* setting = std::getenv("HOSTSDK_EXPORT_HOLD"))
            made->fGate = setting;
        return made;
    }();
    return *hold;
}

void ExportHold::Set(const std::string& gate)
{
    std::lock_guard<std::mutex> lock(fMutex);
    fGate = gate;
}

void ExportHold::Clear()
{
    Set(std::string());
}

std::string ExportHold::GetGate()
{
    std::lock_guard<std::mutex> lock(fMutex);
    return fGate;
}

void ExportHold::Wait()
{
    const std::string gate = GetGate();
    if (gate.empty())
        return;
    // Tells the one who holds the gate that an export waits at it.
    const int fd = ::open((gate + ".held").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // If the marker file cannot be created, the export still waits.
    if (fd >= 0)
        ::close(fd);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestHoldMs);
    struct stat status;
    // Ends silently either way: when stat finds the gate path, or at the deadline.
    while (::stat(gate.c_str(), &status) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(kLookEveryMs));
}

}  // namespace HostSdk
