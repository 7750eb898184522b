#include "GIPCRegistrationTable.h"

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
const int32_t cCounterAt = 4;
const int32_t cEndOffsetAt = 8;
const int32_t cFirstOSListingGlobal = 3003;

}  // namespace

template <class Visit>
void GIPCRegistrationTable::ReadEntries(SharedMemory& table, Visit visit)
{
    const int32_t n = ReadEndOffset(table) - cHeaderSize;
    GBuffer entries;
    table.SetCursor(cHeaderSize);
    if (table.Read(entries, n) != n)
        throw GSimpleException(40163);
    const unsigned char* bytes = entries.GetPtr();
    for (int32_t at = 0; at < n; at += mLayout.entrySize)
        if (!visit(GIPCWords::Get(bytes + at), GIPCWords::Get(bytes + at + 4), bytes + at))
            return;
}

GIPCRegistrationTable::GIPCRegistrationTable(const GBuffer& prefix, const GShMemID& id, const Layout& layout)
    : mLayout(layout), mID(id), mCreated(false), mMemory(prefix, id, layout.tableSize, mCreated, true)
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

GIPCRegistrationTable::~GIPCRegistrationTable()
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

bool GIPCRegistrationTable::SkipsSession(int32_t sessionID) const
{
    if (sessionID != -1)
        return false;
    const int32_t code = PSystem::GetOSCode();
    return code < cFirstOSListingGlobal || code > mLayout.lastOSListingGlobal;
}

int32_t GIPCRegistrationTable::ReadEndOffset(SharedMemory& table)
{
    table.SetCursor(cEndOffsetAt);
    const int32_t end = table.ReadLong();
    const int32_t length = table.GetDataLength();
    const int32_t area = length < mLayout.tableSize ? length : mLayout.tableSize;
    const int32_t entry = mLayout.entrySize;
    const int32_t lastWhole = area < cHeaderSize ? cHeaderSize : cHeaderSize + (area - cHeaderSize) / entry * entry;
    int32_t repaired = end;
    if (repaired < cHeaderSize)
        repaired = cHeaderSize;
    else if (repaired > lastWhole)
        repaired = lastWhole;
    else
        repaired = cHeaderSize + (repaired - cHeaderSize) / entry * entry;
    if (repaired != end) {
        table.SetCursor(cEndOffsetAt);
        table.WriteLong(repaired);
    }
    return repaired;
}

bool GIPCRegistrationTable::HoldsRegistrationID(int32_t registrationID)
{
    bool held = false;
    ReadEntries(mMemory, [&](int32_t, int32_t id, const unsigned char*) {
        held = id == registrationID;
        return !held;
    });
    return held;
}

int32_t GIPCRegistrationTable::FindUnusedRegistrationID()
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

int32_t GIPCRegistrationTable::Register(int32_t processID)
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
        for (int32_t at = 8; at < mLayout.entrySize; at += 4)
            mMemory.WriteLong(0);
        mMemory.SetCursor(cEndOffsetAt);
        mMemory.WriteLong(end + mLayout.entrySize);
        mRegistrations.Append(Registration(processID, id));
        return id;
    } catch (const GException&) {
        return 0;
    }
}

void GIPCRegistrationTable::RemoveEntryAt(int32_t at, int32_t& end)
{
    const int32_t last = end - mLayout.entrySize;
    if (at != last) {
        GBuffer entry;
        mMemory.SetCursor(last);
        if (mMemory.Read(entry, mLayout.entrySize) != mLayout.entrySize)
            throw GSimpleException(40163);
        mMemory.SetCursor(at);
        if (mMemory.Write(entry) != mLayout.entrySize)
            throw GSimpleException(40164);
    }
    end = last;
    mMemory.SetCursor(cEndOffsetAt);
    mMemory.WriteLong(end);
}

void GIPCRegistrationTable::Unregister(int32_t processID, int32_t registrationID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        int32_t end = ReadEndOffset(mMemory);
        for (int32_t at = cHeaderSize; at < end; at += mLayout.entrySize) {
            mMemory.SetCursor(at);
            const int32_t entryProcess = mMemory.ReadLong();
            if (entryProcess == processID && mMemory.ReadLong() == registrationID) {
                RemoveEntryAt(at, end);
                break;
            }
        }
    } catch (const GException&) {
    }
    mRegistrations.Remove(Registration(processID, registrationID));
}

void GIPCRegistrationTable::Unregister(int32_t processID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        int32_t end = ReadEndOffset(mMemory);
        for (int32_t at = cHeaderSize; at < end;) {
            mMemory.SetCursor(at);
            const int32_t entryProcess = mMemory.ReadLong();
            const int32_t registrationID = mMemory.ReadLong();
            if (entryProcess != processID) {
                at += mLayout.entrySize;
                continue;
            }
            mRegistrations.Remove(Registration(entryProcess, registrationID));
            // The last entry moves into the hole: look at it again.
            RemoveEntryAt(at, end);
        }
    } catch (const GException&) {
    }
}

bool GIPCRegistrationTable::IsRegistered(int32_t processID)
{
    try {
        GSharedMemoryLocker lock(mMemory);
        bool found = false;
        ReadEntries(mMemory, [&](int32_t entryProcess, int32_t registrationID, const unsigned char*) {
            found = entryProcess == processID && IsValidEntry(entryProcess, registrationID);
            return !found;
        });
        return found;
    } catch (const GException&) {
        return false;
    }
}

bool GIPCRegistrationTable::GetSessionTable(int32_t sessionID, GAutoPtr<SharedMemory>& owned,
                                            SharedMemory*& table)
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    if (mLayout.sameForEverySession || sessionID == sessions->GetCurrentSessionID()) {
        table = &mMemory;
        return true;
    }
    const GBuffer prefix = sessions->GetNamespacePrefix(sessionID);
    GBuffer name(GIPPrefix::GetPrefix(GIPPrefix::cSharedMemory));
    name += mID;
    if (!PWin32SharedMemory::Exists(prefix, name))
        return false;
    owned = GAutoPtr<SharedMemory>(new SharedMemory(prefix, mID));
    table = owned.Get();
    return true;
}

void GIPCRegistrationTable::GetRegistered(GTable<SessionRegistration>& registrations)
{
    registrations.RemoveAll();
    try {
        GTable<int32_t> sessions;
        GSessionInfo::GetInstance()->GetSessionIDs(sessions);
        for (int32_t i = 0; i < sessions.GetCount(); ++i) {
            const int32_t sessionID = sessions[i];
            GAutoPtr<SharedMemory> owned;
            SharedMemory* table = nullptr;
            if (SkipsSession(sessionID) || !GetSessionTable(sessionID, owned, table))
                continue;
            GSharedMemoryLocker lock(*table);
            ReadEntries(*table, [&](int32_t processID, int32_t registrationID, const unsigned char*) {
                if (IsValidEntry(processID, registrationID))
                    registrations.Append(SessionRegistration(sessionID, Registration(processID, registrationID)));
                return true;
            });
        }
    } catch (const GException&) {
    }
}

void GIPCRegistrationTable::GetRegistered(int32_t processID, int32_t& sessionID, GTable<int32_t>& registrationIDs)
{
    registrationIDs.RemoveAll();
    try {
        GTable<int32_t> sessions;
        GSessionInfo::GetInstance()->GetSessionIDs(sessions);
        for (int32_t i = 0; i < sessions.GetCount() && registrationIDs.GetCount() == 0; ++i) {
            GAutoPtr<SharedMemory> owned;
            SharedMemory* table = nullptr;
            if (SkipsSession(sessions[i]) || !GetSessionTable(sessions[i], owned, table))
                continue;
            GSharedMemoryLocker lock(*table);
            ReadEntries(*table, [&](int32_t entryProcess, int32_t registrationID, const unsigned char*) {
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
