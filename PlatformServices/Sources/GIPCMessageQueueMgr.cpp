#include "GIPCMessageQueueMgr.h"

#include <ctime>

#include "GDestructorFailure.h"
#include "GException.h"
#include "GIPCWords.h"
#include "GIPPrefix.h"
#include "GRandom.h"
#include "GSessionInfo.h"
#include "GSharedMemoryLocker.h"
#include "GSimpleException.h"
#include "PSystem.h"

namespace {

const int32_t cUnknownVersion = 40154;
const int32_t cReadFailed = 40163;
const int32_t cCounterAt = 4;
const int32_t cEndOffsetAt = 8;
// Windows 2000 to Server 2003: there the global pseudo-session is listed too.
const int32_t cFirstOSListingGlobal = 3003;
const int32_t cLastOSListingGlobal = 3008;

GShMemID TableID(GIPCMessageQueueMgr::ManagerType type)
{
    return GShMemID::GetSpecialID(type == GIPCMessageQueueMgr::cLiveTable ? 201 : 202);
}

// Only such entries may name a queue.
bool IsValidEntry(int32_t processID, int32_t registrationID)
{
    return processID > 0 && registrationID >= 1 && registrationID <= GIPCMessageQueueMgr::cMaxRegistrationID;
}

}  // namespace

GIPCMessageQueueMgr::GIPCMessageQueueMgr(ManagerType type)
    : mCreated(false), mType(type), mMemory(GetMemoryPath(), TableID(type), cTableSize, mCreated, true)
{
    GSharedMemoryLocker lock(mMemory, GSharedMemoryLocker::cAdoptLock);
    mMemory.SetCursor(0);
    if (mCreated) {
        mMemory.WriteLong(cVersion);
        mMemory.WriteLong(int32_t(clock()));
        mMemory.WriteLong(cHeaderSize);
    } else if (mMemory.ReadLong() != cVersion) {
        throw GSimpleException(cUnknownVersion);
    }
}

GIPCMessageQueueMgr::~GIPCMessageQueueMgr()
{
    try {
        // Unregister forgets the pair also when the table could not be changed.
        while (mRegistrations.GetCount() > 0) {
            const Registration registration = mRegistrations[mRegistrations.GetCount() - 1];
            Unregister(registration.first, registration.second);
        }
    } catch (...) {
        GDestructorFailure::Report();
    }
}

GBuffer GIPCMessageQueueMgr::GetMemoryPath()
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    return sessions->GetNamespacePrefix(sessions->GetCurrentSessionID());
}

bool GIPCMessageQueueMgr::SkipsGlobalSession()
{
    const int32_t code = PSystem::GetOSCode();
    return code < cFirstOSListingGlobal || code > cLastOSListingGlobal;
}

int32_t GIPCMessageQueueMgr::ReadEndOffset(SharedMemory& table)
{
    table.SetCursor(cEndOffsetAt);
    const int32_t end = table.ReadLong();
    const int32_t length = table.GetDataLength();
    const int32_t area = length < cTableSize ? length : cTableSize;
    const int32_t lastWhole = area < cHeaderSize ? cHeaderSize : cHeaderSize + (area - cHeaderSize) / cEntrySize * cEntrySize;
    int32_t repaired = end;
    if (repaired < cHeaderSize)
        repaired = cHeaderSize;
    else if (repaired > lastWhole)
        repaired = lastWhole;
    else
        repaired = cHeaderSize + (repaired - cHeaderSize) / cEntrySize * cEntrySize;
    if (repaired != end) {
        table.SetCursor(cEndOffsetAt);
        table.WriteLong(repaired);
    }
    return repaired;
}

template <class Visit>
void GIPCMessageQueueMgr::ReadEntries(SharedMemory& table, Visit visit)
{
    const int32_t n = ReadEndOffset(table) - cHeaderSize;
    GBuffer entries;
    table.SetCursor(cHeaderSize);
    if (table.Read(entries, n) != n)
        throw GSimpleException(cReadFailed);
    const unsigned char* bytes = entries.GetPtr();
    for (int32_t at = 0; at < n; at += cEntrySize)
        if (!visit(GIPCWords::Get(bytes + at), GIPCWords::Get(bytes + at + 4)))
            return;
}

bool GIPCMessageQueueMgr::HoldsRegistrationID(int32_t registrationID)
{
    bool held = false;
    ReadEntries(mMemory, [&](int32_t, int32_t id) {
        held = id == registrationID;
        return !held;
    });
    return held;
}

int32_t GIPCMessageQueueMgr::FindUnusedRegistrationID()
{
    try {
        GSharedMemoryLocker lock(mMemory);
        mMemory.SetCursor(cCounterAt);
        const uint32_t counter = uint32_t(mMemory.ReadLong()) + 1;
        mMemory.SetCursor(cCounterAt);
        mMemory.WriteLong(int32_t(counter));
        unsigned int seed = counter;
        for (;;) {
            const int32_t id = GFramework::rand_r(&seed);
            if (id != 0 && !HoldsRegistrationID(id))
                return id;
        }
    } catch (const GException&) {
        return 0;
    }
}

int32_t GIPCMessageQueueMgr::Register(int32_t processID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        const int32_t id = FindUnusedRegistrationID();
        if (id == 0)
            return 0;
        const int32_t end = ReadEndOffset(mMemory);
        // A full table has no room: 40160 before anything is written.
        mMemory.SetCursor(end);
        mMemory.WriteLong(processID);
        mMemory.WriteLong(id);
        mMemory.SetCursor(cEndOffsetAt);
        mMemory.WriteLong(end + cEntrySize);
        mRegistrations.Append(Registration(processID, id));
        return id;
    } catch (const GException&) {
        return 0;
    }
}

void GIPCMessageQueueMgr::RemoveEntryAt(int32_t at, int32_t& end)
{
    const int32_t last = end - cEntrySize;
    if (at != last) {
        mMemory.SetCursor(last);
        const int32_t processID = mMemory.ReadLong();
        const int32_t registrationID = mMemory.ReadLong();
        mMemory.SetCursor(at);
        mMemory.WriteLong(processID);
        mMemory.WriteLong(registrationID);
    }
    end = last;
    mMemory.SetCursor(cEndOffsetAt);
    mMemory.WriteLong(end);
}

void GIPCMessageQueueMgr::ForgetOwn(const Registration& registration)
{
    mRegistrations.Remove(registration);
}

void GIPCMessageQueueMgr::Unregister(int32_t processID, int32_t registrationID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        int32_t end = ReadEndOffset(mMemory);
        for (int32_t at = cHeaderSize; at < end; at += cEntrySize) {
            mMemory.SetCursor(at);
            const int32_t entryProcess = mMemory.ReadLong();
            if (entryProcess == processID && mMemory.ReadLong() == registrationID) {
                RemoveEntryAt(at, end);
                break;
            }
        }
    } catch (const GException&) {
    }
    ForgetOwn(Registration(processID, registrationID));
}

void GIPCMessageQueueMgr::Unregister(int32_t processID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        int32_t end = ReadEndOffset(mMemory);
        for (int32_t at = cHeaderSize; at < end;) {
            mMemory.SetCursor(at);
            const int32_t entryProcess = mMemory.ReadLong();
            const int32_t registrationID = mMemory.ReadLong();
            if (entryProcess != processID) {
                at += cEntrySize;
                continue;
            }
            ForgetOwn(Registration(entryProcess, registrationID));
            // The last entry moves into the hole: look at it again.
            RemoveEntryAt(at, end);
        }
    } catch (const GException&) {
    }
}

bool GIPCMessageQueueMgr::IsRegistered(int32_t processID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        bool found = false;
        ReadEntries(mMemory, [&](int32_t entryProcess, int32_t registrationID) {
            found = entryProcess == processID && IsValidEntry(entryProcess, registrationID);
            return !found;
        });
        return found;
    } catch (const GException&) {
        return false;
    }
}

bool GIPCMessageQueueMgr::GetMgrSharedMem(int32_t sessionID, GAutoPtr<SharedMemory>& owned, SharedMemory*& table)
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    if (sessionID == sessions->GetCurrentSessionID()) {
        table = &mMemory;
        return true;
    }
    const GBuffer prefix = sessions->GetNamespacePrefix(sessionID);
    const GShMemID id = TableID(mType);
    GBuffer name(GIPPrefix::GetPrefix(GIPPrefix::cSharedMemory));
    name += id;
    if (!PWin32SharedMemory::Exists(prefix, name))
        return false;
    owned = GAutoPtr<SharedMemory>(new SharedMemory(prefix, id));
    table = owned.Get();
    return true;
}

void GIPCMessageQueueMgr::GetRegistered(GTable<SessionRegistration>& registrations)
{
    registrations.RemoveAll();
    try {
        GTable<int32_t> sessions;
        GSessionInfo::GetInstance()->GetSessionIDs(sessions);
        for (int32_t i = 0; i < sessions.GetCount(); ++i) {
            const int32_t sessionID = sessions[i];
            GAutoPtr<SharedMemory> owned;
            SharedMemory* table = nullptr;
            if ((sessionID == -1 && SkipsGlobalSession()) || !GetMgrSharedMem(sessionID, owned, table))
                continue;
            GSharedMemoryLocker lock(*table);
            ReadEntries(*table, [&](int32_t processID, int32_t registrationID) {
                if (IsValidEntry(processID, registrationID))
                    registrations.Append(SessionRegistration(sessionID, Registration(processID, registrationID)));
                return true;
            });
        }
    } catch (const GException&) {
    }
}

void GIPCMessageQueueMgr::GetRegistered(int32_t processID, int32_t& sessionID, GTable<int32_t>& registrationIDs)
{
    registrationIDs.RemoveAll();
    try {
        GTable<int32_t> sessions;
        GSessionInfo::GetInstance()->GetSessionIDs(sessions);
        for (int32_t i = 0; i < sessions.GetCount() && registrationIDs.GetCount() == 0; ++i) {
            GAutoPtr<SharedMemory> owned;
            SharedMemory* table = nullptr;
            if ((sessions[i] == -1 && SkipsGlobalSession()) || !GetMgrSharedMem(sessions[i], owned, table))
                continue;
            GSharedMemoryLocker lock(*table);
            ReadEntries(*table, [&](int32_t entryProcess, int32_t registrationID) {
                if (entryProcess == processID && IsValidEntry(entryProcess, registrationID))
                    registrationIDs.Append(registrationID);
                return true;
            });
            if (registrationIDs.GetCount() > 0)
                sessionID = sessions[i];
        }
    } catch (const GException&) {
    }
}
