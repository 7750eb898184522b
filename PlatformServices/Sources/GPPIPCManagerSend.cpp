// Sending, resending and the listening tests of the printer processor's
// messaging.
#include "GAutoPtr.h"
#include "GIPCMessageQueue.h"
#include "GIPCWords.h"
#include "GPPIPCManager.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GSessionInfo.h"
#include "GSharedMemoryLocker.h"
#include "GSimpleException.h"
#include "PSystem.h"

namespace {

int32_t OwnSession()
{
    return GSessionInfo::GetInstance()->GetCurrentSessionID();
}

}  // namespace

GPPIPCManager::Source GPPIPCManager::FindTarget(int32_t processID, int32_t& sessionID,
                                                GTable<int32_t>& registrationIDs)
{
    GetSessionTable().GetRegistered(processID, sessionID, registrationIDs);
    GPPIPCMessageQueueMgr* global = GetGlobalTable();
    if (registrationIDs.GetCount() > 0 && (sessionID == OwnSession() || !global))
        return cSessionScan;
    registrationIDs.RemoveAll();
    if (!global)
        return cNowhere;
    // The ids of another session's table name no queue that a send could
    // serve: the global table's ids go with its queues under session -1.
    global->GetRegistered(processID, sessionID, registrationIDs);
    return registrationIDs.GetCount() > 0 ? cGlobalScan : cNowhere;
}

GPPIPCMessageQueueMgr& GPPIPCManager::ChooseTable(int32_t& sessionID)
{
    if (sessionID != OwnSession()) {
        if (GPPIPCMessageQueueMgr* global = GetGlobalTable()) {
            sessionID = -1;
            return *global;
        }
    }
    return GetSessionTable();
}

void GPPIPCManager::SendRaw(int32_t processID, int32_t messageID, const GBuffer& data)
{
    try {
        GPPIPCMessageQueueMgr* global = GetGlobalTable();
        if (GetSessionTable().IsRegistered(processID) || (global && global->IsRegistered(processID))) {
            GTable<int32_t> registrationIDs;
            int32_t sessionID = 0;
            const Source source = FindTarget(processID, sessionID, registrationIDs);
            for (int32_t i = 0; i < registrationIDs.GetCount(); ++i)
                SendRaw(source == cGlobalScan ? -1 : sessionID, processID, registrationIDs[i], messageID, data);
        }
    } catch (...) {
        CleanupQuietly();
        throw;
    }
    CleanupQuietly();
}

void GPPIPCManager::SendRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                            const GBuffer& data)
{
    // Only a listening process has later passes that could place a deferred
    // record; any other waits for room now, or fails.
    const Delivery delivery = Deliver(sessionID, processID, registrationID, messageID, data, true, !mListening);
    if (delivery == cNotTakenInTime || delivery == cNoRoomInTime)
        throw GSimpleException(cNotTaken);
    if (delivery != cDeferred)
        return;
    if (!GIPCMessageQueue::RawDataFitsEmptyQueue(data))
        throw GSimpleException(cMessageTooLarge);
    mDelayedMessages.Append(
        GSmartPtr<MessageData>(new MessageData(sessionID, processID, registrationID, messageID, data, true)));
}

GPPIPCManager::Delivery GPPIPCManager::Deliver(int32_t sessionID, int32_t processID, int32_t registrationID,
                                               int32_t messageID, const GBuffer& data, bool once, bool waitForRoom)
{
    GPPIPCMessageQueueMgr& table = ChooseTable(sessionID);
    GIPCMessageQueue* opened = nullptr;
    try {
        bool created = false;
        opened = new GIPCMessageQueue(sessionID, processID, registrationID, created);
    } catch (const GException&) {
        // Only a queue that cannot be had marks its owner.
        mCorruptedProcessIDs.AddUnique(processID);
        throw;
    }
    const GAutoPtr<GIPCMessageQueue> queue(opened);
    table.SetBusy(processID, registrationID, true);
    struct Lower {
        GPPIPCMessageQueueMgr& table;
        int32_t processID, registrationID;
        bool armed;
        ~Lower()
        {
            if (armed)
                table.SetBusy(processID, registrationID, false);
        }
    } lower{table, processID, registrationID, true};
    if (sWaitHook)
        sWaitHook->BusyRaised(sessionID, processID, registrationID);
    auto place = [&] {
        return once ? queue->TryToAddRawMessageOnce(messageID, data) : queue->TryToAddRawMessage(messageID, data);
    };
    bool placed = place();
    if (!placed && (!waitForRoom || !GIPCMessageQueue::RawDataFitsEmptyQueue(data)))
        return cDeferred;
    // One budget serves both: the raised busy word has the receiver read its
    // queue, which makes room and takes the record alike.
    for (int32_t budget = cWaitBudgetMilliseconds;
         budget >= 0 && (!placed || queue->ContainsRawMessage(messageID, data)); budget -= cWaitStepMilliseconds) {
        Pause();
        if (!placed)
            placed = place();
    }
    // Under the queue's lock, so that no sender can lean on the record
    // between the test and its removal: the last sender waiting takes it out,
    // as it would go with its handle; one still waiting keeps it.
    GSharedMemoryLocker hold(*queue);
    lower.armed = false;
    table.SetBusy(processID, registrationID, false);
    if (!placed)
        return cNoRoomInTime;
    if (!queue->ContainsRawMessage(messageID, data))
        return cTaken;
    if (!table.IsBusy(processID, registrationID))
        queue->RemoveRawMessage(messageID, data);
    return cNotTakenInTime;
}

void GPPIPCManager::Pause()
{
    ++sSleepCount;
    if (sWaitHook)
        sWaitHook->Sleep(cWaitStepMilliseconds);
    else
        PSystem::MilliSleep(cWaitStepMilliseconds);
}

void GPPIPCManager::SendDelayedMessages()
{
    const GTable<GSmartPtr<MessageData>> taken = mDelayedMessages;
    mDelayedMessages.RemoveAll();
    for (int32_t i = 0; i < taken.GetCount(); ++i) {
        const MessageData& message = *taken[i];
        try {
            if (Deliver(message.mSessionID, message.mProcessID, message.mRegistrationID, message.mMessageID,
                        message.mData, message.mOnce, false) == cDeferred)
                mDelayedMessages.Append(taken[i]);
        } catch (const GException&) {
            // The target's queue cannot be had: the message goes.
        }
    }
}

void GPPIPCManager::BroadcastRaw(int32_t messageID, const GBuffer& data)
{
    GTable<int32_t> reached;
    GTable<GPPIPCMessageQueueMgr::SessionRegistration> registrations;
    const int32_t own = OwnSession();
    try {
        GetSessionTable().GetRegistered(registrations);
        for (int32_t i = 0; i < registrations.GetCount(); ++i) {
            const GPPIPCMessageQueueMgr::SessionRegistration& target = registrations[i];
            if (target.first != own)
                continue;
            try {
                SendRaw(own, target.second.first, target.second.second, messageID, data);
            } catch (const GException&) {
            }
            reached.AddUnique(target.second.first);
        }
    } catch (...) {
        CleanupQuietly();
        throw;
    }
    CleanupQuietly();
    GPPIPCMessageQueueMgr* global = GetGlobalTable();
    if (!global)
        return;
    try {
        global->GetRegistered(registrations);
        for (int32_t i = 0; i < registrations.GetCount(); ++i) {
            const int32_t processID = registrations[i].second.first;
            if (reached.Find(processID) >= 0)
                continue;
            try {
                SendRaw(-1, processID, registrations[i].second.second, messageID, data);
            } catch (const GException&) {
            }
            reached.Append(processID);
        }
    } catch (...) {
        CleanupQuietly();
        throw;
    }
    CleanupQuietly();
}

void GPPIPCManager::CleanupCorruptedProcesses()
{
    for (int32_t i = mCorruptedProcessIDs.GetCount() - 1; i >= 0; --i) {
        const int32_t processID = mCorruptedProcessIDs[i];
        GetSessionTable().Unregister(processID);
        if (GPPIPCMessageQueueMgr* global = GetGlobalTable())
            global->Unregister(processID);
        for (int32_t j = mDelayedMessages.GetCount() - 1; j >= 0; --j)
            if (mDelayedMessages[j]->mProcessID == processID)
                mDelayedMessages.RemoveAt(j);
    }
    mCorruptedProcessIDs.RemoveAll();
}

void GPPIPCManager::CleanupQuietly() noexcept
{
    try {
        CleanupCorruptedProcesses();
    } catch (...) {
    }
}

GIPCManager::ListeningState GPPIPCManager::GetListeningState(int32_t processID)
{
    GTable<int32_t> registrationIDs;
    int32_t sessionID = 0;
    const Source source = FindTarget(processID, sessionID, registrationIDs);
    if (source == cNowhere)
        return GIPCManager::cNotRegistered;
    if (!GIPCWords::IsProcessRunning(processID))
        return GIPCManager::cNotListening;
    // The global table's listing names the first listed session: when that
    // is the own one, the target counts as not found there.
    if (source == cGlobalScan && sessionID == OwnSession())
        return GIPCManager::cNotRegistered;
    const int32_t queueSession = source == cGlobalScan ? -1 : sessionID;
    for (int32_t i = registrationIDs.GetCount() - 1; i >= 0; --i) {
        try {
            bool created = false;
            GIPCMessageQueue queue(queueSession, processID, registrationIDs[i], created);
        } catch (const GException&) {
            return GIPCManager::cNotListening;
        }
    }
    return GIPCManager::cListening;
}

void GPPIPCManager::WaitTillListening(int32_t processID)
{
    auto registered = [&] {
        GPPIPCMessageQueueMgr* global = GetGlobalTable();
        return (global && global->IsRegistered(processID)) || GetSessionTable().IsRegistered(processID);
    };
    bool running = GIPCWords::IsProcessRunning(processID);
    bool listed = registered();
    while (running) {
        if (listed)
            return;
        running = GIPCWords::IsProcessRunning(processID);
        listed = registered();
        PSystem::MilliSleep(cListeningStepMilliseconds);
    }
    throw GSimpleException(cNotRunning);
}
