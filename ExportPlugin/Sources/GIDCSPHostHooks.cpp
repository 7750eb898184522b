/*
 * Finds the host's main window and keeps the host's modal state across a modal window.
 * SaveHostModalState stores the state in one file-level value, and RestoreHostModalState gives it
 * back once and then clears it.
 */
#include "GIDCSPHostHooks.h"

#include "GIDCSPHostRef.h"
#include "IModalStateUtils.h"
#include "UtilsBoss.h"

namespace {

// The one value kept over a modal window; a nested begin replaces it.
int32_t sKeptModalState = 0;

BOOL CALLBACK TakeFirstOfThisProcess(HWND window, LPARAM found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // Stops the enumeration at the first top-level window of this process; windows of other
    // processes let it go on.
    return FALSE;
}

}  // namespace

HWND FindHostMainWindow()
{
    HWND found = nullptr;
    EnumWindows(&TakeFirstOfThisProcess, reinterpret_cast<LPARAM>(&found));
    return found;
}

void SaveHostModalState(HWND)
{
    GIDCSPHostRef<IModalStateUtils> utils(UtilsBoss::QueryUtils(IModalStateUtils::kDefaultIID));
    sKeptModalState = utils ? utils->SaveModalState() : 0;
}

void RestoreHostModalState(HWND)
{
    // Zero means nothing is kept, which is also the case when saving found no utilities.
    if (sKeptModalState == 0)
        return;
    const int32_t kept = sKeptModalState;
    sKeptModalState = 0;
    GIDCSPHostRef<IModalStateUtils> utils(UtilsBoss::QueryUtils(IModalStateUtils::kDefaultIID));
    if (utils)
        utils->RestoreModalState(kept);
}
