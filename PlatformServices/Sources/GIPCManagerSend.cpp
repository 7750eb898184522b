// Sending, resending and the listening tests of the messaging manager.
#include <windows.h>

#include "GIPCManager.h"
#include "GIPCMessageQueue.h"
#include "GIPCMessageQueueMgr.h"
#include "GIPCWords.h"
#include "GSimpleException.h"

void GIPCManager::SendRaw(int32_t processID, int32_t messageID, const GBuffer& data)
{
    SendToProcess(processID, messageID, data, false);
}

void GIPCManager::SendOnceRaw(int32_t processID, int32_t messageID, const GBuffer& data)
{
    SendToProcess(processID, messageID, data, true);
}

void GIPCManager::BroadcastRaw(int32_t messageID, const GBuffer& data)
{
    BroadcastToAll(messageID, data, false);
}

void GIPCManager::BroadcastOnceRaw(int32_t messageID, const GBuffer& data)
{
    BroadcastToAll(messageID, data, true);
}

void GIPCManager::Send(int32_t processID, int32_t messageID)
{
    SendRaw(processID, messageID, GBuffer::cEmptyBuffer);
}

void GIPCManager::SendOnce(int32_t processID, int32_t messageID)
{
    SendOnceRaw(processID, messageID, GBuffer::cEmptyBuffer);
}

void GIPCManager::Broadcast(int32_t messageID)
{
    BroadcastRaw(messageID, GBuffer::cEmptyBuffer);
}

void GIPCManager::BroadcastOnce(int32_t messageID)
{
    BroadcastOnceRaw(messageID, GBuffer::cEmptyBuffer);
}

void GIPCManager::SendRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                          const GBuffer& data)
{
    SendToQueue(sessionID, processID, registrationID, messageID, data, false);
}

void GIPCManager::SendOnceRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                              const GBuffer& data)
{
    SendToQueue(sessionID, processID, registrationID, messageID, data, true);
}

void GIPCManager::SendToProcess(int32_t processID, int32_t messageID, const GBuffer& data, bool once)
{
    try {
        GTable<int32_t> registrationIDs;
        int32_t sessionID = 0;
        GetTable().GetRegistered(processID, sessionID, registrationIDs);
        for (int32_t i = 0; i < registrationIDs.GetCount(); ++i)
            SendToQueue(sessionID, processID, registrationIDs[i], messageID, data, once);
    } catch (...) {
        CleanupQuietly();
        throw;
    }
    CleanupQuietly();
}

void GIPCManager::BroadcastToAll(int32_t messageID, const GBuffer& data, bool once)
{
    try {
        GTable<GIPCMessageQueueMgr::SessionRegistration> registrations;
        GetTable().GetRegistered(registrations);
        for (int32_t i = 0; i < registrations.GetCount(); ++i) {
            const GIPCMessageQueueMgr::SessionRegistration& target = registrations[i];
            try {
                SendToQueue(target.first, target.second.first, target.second.second, messageID, data, once);
            } catch (const GException&) {
            }
        }
    } catch (...) {
        CleanupQuietly();
        throw;
    }
    CleanupQuietly();
}

void GIPCManager::SendToQueue(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                              const GBuffer& data, bool once)
{
    bool added = false;
    try {
        GIPCMessageQueue queue(sessionID, processID, registrationID);
        added = once ? queue.TryToAddRawMessageOnce(messageID, data) : queue.TryToAddRawMessage(messageID, data);
    } catch (const GException&) {
        // Only a queue that cannot be had marks its owner: a message too
        // large for any queue says nothing about the target.
        mCorruptedProcessIDs.AddUnique(processID);
        throw;
    }
    if (added)
        return;
    if (!GIPCMessageQueue::RawDataFitsEmptyQueue(data))
        throw GSimpleException(cMessageTooLarge);
    mDelayedMessages.Append(
        GSmartPtr<MessageData>(new MessageData(sessionID, processID, registrationID, messageID, data, once)));
}

void GIPCManager::SendDelayedMessages()
{
    const GTable<GSmartPtr<MessageData>> taken = mDelayedMessages;
    mDelayedMessages.RemoveAll();
    for (int32_t i = 0; i < taken.GetCount(); ++i) {
        const MessageData& message = *taken[i];
        try {
            GIPCMessageQueue queue(message.mSessionID, message.mProcessID, message.mRegistrationID);
            const bool added = message.mOnce ? queue.TryToAddRawMessageOnce(message.mMessageID, message.mData)
                                             : queue.TryToAddRawMessage(message.mMessageID, message.mData);
            if (!added)
                mDelayedMessages.Append(taken[i]);
        } catch (const GException&) {
            // The target's queue is gone: so is the message.
        }
    }
}

void GIPCManager::CleanupCorruptedProcesses()
{
    for (int32_t i = mCorruptedProcessIDs.GetCount() - 1; i >= 0; --i) {
        const int32_t processID = mCorruptedProcessIDs[i];
        GetTable().Unregister(processID);
        for (int32_t j = mDelayedMessages.GetCount() - 1; j >= 0; --j)
            if (mDelayedMessages[j]->mProcessID == processID)
                mDelayedMessages.RemoveAt(j);
    }
    mCorruptedProcessIDs.RemoveAll();
}

void GIPCManager::CleanupQuietly() noexcept
{
    try {
        CleanupCorruptedProcesses();
    } catch (...) {
    }
}

GIPCManager::ListeningState GIPCManager::GetListeningState(int32_t processID)
{
    GTable<int32_t> registrationIDs;
    int32_t sessionID = 0;
    GetTable().GetRegistered(processID, sessionID, registrationIDs);
    if (registrationIDs.GetCount() == 0)
        return cNotRegistered;
    if (!GIPCWords::IsProcessRunning(processID))
        return cNotListening;
    for (int32_t i = registrationIDs.GetCount() - 1; i >= 0; --i) {
        try {
            GIPCMessageQueue queue(sessionID, processID, registrationIDs[i]);
        } catch (const GException&) {
            return cNotListening;
        }
    }
    return cListening;
}

void GIPCManager::WaitTillListening(int32_t processID)
{
    bool running = GIPCWords::IsProcessRunning(processID);
    bool registered = GetTable().IsRegistered(processID);
    while (running) {
        if (registered)
            return;
        running = GIPCWords::IsProcessRunning(processID);
        registered = GetTable().IsRegistered(processID);
        Sleep(cWaitStepMilliseconds);
    }
    throw GSimpleException(cNotRunning);
}
