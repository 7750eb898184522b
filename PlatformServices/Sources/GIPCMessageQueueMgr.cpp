#include "GIPCMessageQueueMgr.h"

#include "GSessionInfo.h"

namespace {

GShMemID TableID(GIPCMessageQueueMgr::ManagerType type)
{
    return GShMemID::GetSpecialID(type == GIPCMessageQueueMgr::cLiveTable ? 201 : 202);
}

GBuffer OwnSessionPrefix()
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    return sessions->GetNamespacePrefix(sessions->GetCurrentSessionID());
}

// Windows 2000 to Server 2003 list the global pseudo-session too.
const GIPCRegistrationTable::Layout cLayout = {GIPCMessageQueueMgr::cTableSize, GIPCMessageQueueMgr::cEntrySize,
                                               3008, false};

}  // namespace

GIPCMessageQueueMgr::GIPCMessageQueueMgr(ManagerType type)
    : GIPCRegistrationTable(OwnSessionPrefix(), TableID(type), cLayout), mType(type)
{
}

GIPCMessageQueueMgr::~GIPCMessageQueueMgr() = default;
