// One table of live handles, so that every kind closes through CloseHandle and
// a stale or foreign handle is refused with ERROR_INVALID_HANDLE.
#include <windows.h>

#include <mutex>
#include <unordered_set>

#include "StandIn.h"
#include "StandInLifetime.h"

namespace {

std::mutex& TableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<StandIn::HandleObject*>& Table()
{
    static auto* const table = StandIn::KeepForProcess(new std::unordered_set<StandIn::HandleObject*>());
    return *table;
}

// The pseudo handles of GetCurrentProcess and GetCurrentThread.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(intptr_t(-1));
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(intptr_t(-2));

}  // namespace

namespace StandIn {

HANDLE RegisterHandle(HandleObject* object)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    Table().insert(object);
    return object;
}

HandleObject* LookupHandle(HANDLE handle)
{
    auto* object = static_cast<HandleObject*>(handle);
    std::lock_guard<std::mutex> lock(TableMutex());
    if (Table().count(object) == 0) {
        Fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

}  // namespace StandIn

BOOL CloseHandle(HANDLE handle)
{
    if (handle == kCurrentProcess || handle == kCurrentThread)
        return TRUE;
    auto* object = static_cast<StandIn::HandleObject*>(handle);
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        if (Table().erase(object) == 0) {
            StandIn::Fail(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    delete object;
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}
