#include "GIPCManager.h"

#include "GBasicSignals.h"
#include "GDestructorFailure.h"
#include "GIPCDispatcher.h"
#include "GIPCMessage.h"
#include "GIPCMessageQueue.h"
#include "GIPCMessageQueueMgr.h"
#include "GIPCReceiver.h"
#include "GIPCWords.h"
#include "GSessionInfo.h"

GIPCManager* GIPCManager::sInstance = nullptr;
int32_t GIPCManager::sInitialized = 0;

void GIPCManager::Initialize()
{
    if (sInitialized == 0)
        sInstance = new GIPCManager;
    ++sInitialized;
}

void GIPCManager::Finalize()
{
    if (sInitialized <= 0 || --sInitialized > 0)
        return;
    // Receivers called while it goes still find the manager.
    delete sInstance;
    sInstance = nullptr;
}

GIPCManager* GIPCManager::GetInstance()
{
    return sInstance;
}

GIPCManager::GIPCManager()
    : mOwnsQueue(true), mQueue(nullptr), mOwnsTable(true), mTable(nullptr), mRegistrationID(0), mListening(false)
{
}

GIPCManager::~GIPCManager()
{
    try {
        SendDelayedMessages();
    } catch (...) {
        GDestructorFailure::Report();
    }
    if (mQueue) {
        try {
            ProcessReceivedMessages();
        } catch (...) {
            GDestructorFailure::Report();
        }
    }
    try {
        UnregisterProcess();
    } catch (...) {
        GDestructorFailure::Report();
    }
    if (mOwnsTable)
        delete mTable;
    mTable = nullptr;
}

GIPCMessageQueueMgr& GIPCManager::GetTable()
{
    if (!mTable) {
        mTable = new GIPCMessageQueueMgr(GIPCMessageQueueMgr::cLiveTable);
        mOwnsTable = true;
    }
    return *mTable;
}

void GIPCManager::RegisterProcess()
{
    const int32_t processID = GIPCWords::OwnProcessID();
    const int32_t registrationID = GetTable().Register(processID);
    // Without an id (a full table) the process works on, unreachable.
    if (registrationID != 0) {
        try {
            bool created = false;
            mQueue = new GIPCMessageQueue(GSessionInfo::GetInstance()->GetCurrentSessionID(), processID,
                                          registrationID, created);
            mOwnsQueue = true;
        } catch (...) {
            mTable->Unregister(processID, registrationID);
            throw;
        }
    }
    mRegistrationID = registrationID;
    Subscribe(GBasicSignals::cRepeaterSignal);
    mListening = true;
}

void GIPCManager::UnregisterProcess()
{
    if (mListening) {
        mListening = false;
        UnSubscribe(GBasicSignals::cRepeaterSignal);
    }
    // The table object takes the process's entries with it.
    if (mOwnsTable)
        delete mTable;
    mTable = nullptr;
    if (mOwnsQueue)
        delete mQueue;
    mQueue = nullptr;
    mRegistrationID = 0;
}

void GIPCManager::Register(int32_t messageID, GIPCReceiver* receiver)
{
    if (mReceivers.GetCount() == 0)
        RegisterProcess();
    GIPCDispatcher::Add(mReceivers, messageID, receiver);
}

void GIPCManager::Unregister(int32_t messageID, GIPCReceiver* receiver)
{
    if (GIPCDispatcher::Remove(mReceivers, messageID, receiver) && mReceivers.GetCount() == 0)
        UnregisterProcess();
}

void GIPCManager::Receive(int32_t signalID, const GEmptyMessage&)
{
    if (signalID == GBasicSignals::cRepeaterSignal)
        ForceProcessPendingMessages();
}

void GIPCManager::ForceProcessPendingMessages()
{
    SendDelayedMessages();
    ProcessReceivedMessages();
}

void GIPCManager::ProcessReceivedMessages()
{
    if (!mQueue)
        return;
    GTable<GSmartPtr<GIPCMessage>> messages;
    mQueue->ReadPendingMessages(messages);
    GIPCDispatcher::Dispatch(messages, mReceivers);
}
