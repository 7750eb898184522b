#include "GPPIPCMessageQueueMgr.h"

#include <cstdint>

#include "GSessionInfo.h"

namespace {

// Windows 2000 to XP x64 list the global pseudo-session too.
const GIPCRegistrationTable::Layout cSessionLayout = {GPPIPCMessageQueueMgr::cTableSize,
                                                      GPPIPCMessageQueueMgr::cEntrySize, 3007, false};
const GIPCRegistrationTable::Layout cGlobalLayout = {GPPIPCMessageQueueMgr::cTableSize,
                                                     GPPIPCMessageQueueMgr::cEntrySize, 3007, true};

GBuffer TablePrefix(bool global)
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    return sessions->GetNamespacePrefix(global ? -1 : sessions->GetCurrentSessionID());
}

}  // namespace

GShMemID GPPIPCMessageQueueMgr::GetTableID(ManagerType type)
{
    return GShMemID::GetSpecialID(type == cLiveTable ? 201 : 202) + GShMemID("_PP");
}

GPPIPCMessageQueueMgr::GPPIPCMessageQueueMgr(bool global, ManagerType type)
    : GIPCRegistrationTable(TablePrefix(global), GetTableID(type), global ? cGlobalLayout : cSessionLayout),
      mGlobal(global),
      mType(type)
{
}

GPPIPCMessageQueueMgr::~GPPIPCMessageQueueMgr() = default;

void GPPIPCMessageQueueMgr::SetBusy(int32_t processID, int32_t registrationID, bool busy)
{
    WithEntry(processID, registrationID, [busy](GIPCRegistrationTable::SharedMemory& memory, int32_t at) {
        memory.SetCursor(at + cBusyAt);
        const int32_t senders = memory.ReadLong();
        // A damaged word counts as no sender.
        const int32_t now = senders < 0 ? 0 : senders;
        memory.SetCursor(at + cBusyAt);
        if (busy && now < INT32_MAX)
            memory.WriteLong(now + 1);
        else if (!busy)
            memory.WriteLong(now > 0 ? now - 1 : 0);
    });
}

bool GPPIPCMessageQueueMgr::IsBusy(int32_t processID, int32_t registrationID)
{
    bool busy = false;
    WithEntry(processID, registrationID, [&busy](GIPCRegistrationTable::SharedMemory& memory, int32_t at) {
        memory.SetCursor(at + cBusyAt);
        busy = memory.ReadLong() != 0;
    });
    return busy;
}
