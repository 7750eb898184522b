#include "GPPIPCManager.h"

#include <exception>

#include "GBasicSignals.h"
#include "GDestructorFailure.h"
#include "GIPCDispatcher.h"
#include "GIPCMessage.h"
#include "GIPCMessageQueue.h"
#include "GIPCWords.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GPPIPCReceiver.h"
#include "GSessionInfo.h"
#include "PSystem.h"

GPPIPCManager* GPPIPCManager::sInstance = nullptr;
int32_t GPPIPCManager::sInitialized = 0;
GPPIPCManager::WaitHook* GPPIPCManager::sWaitHook = nullptr;
std::atomic<int32_t> GPPIPCManager::sSleepCount{0};

namespace {

int32_t OwnSession()
{
    return GSessionInfo::GetInstance()->GetCurrentSessionID();
}

// Where sessions have namespaces of their own, the global table's name
// differs from the session table's.
bool HasSeparateGlobalTable()
{
    GSessionInfo* sessions = GSessionInfo::GetInstance();
    return sessions->GetNamespacePrefix(OwnSession()) != sessions->GetNamespacePrefix(-1);
}

}  // namespace

void GPPIPCManager::WaitHook::BusyRaised(int32_t, int32_t, int32_t) {}

void GPPIPCManager::WaitHook::Sleep(int32_t milliseconds)
{
    PSystem::MilliSleep(milliseconds);
}

void GPPIPCManager::SetWaitHookForTesting(WaitHook* hook)
{
    sWaitHook = hook;
}

int32_t GPPIPCManager::GetSleepCountForTesting()
{
    return sSleepCount.load();
}

void GPPIPCManager::Initialize()
{
    if (sInitialized == 0)
        sInstance = new GPPIPCManager;
    ++sInitialized;
}

void GPPIPCManager::Finalize()
{
    if (sInitialized <= 0 || --sInitialized > 0)
        return;
    // Receivers called while it goes still find the manager.
    delete sInstance;
    sInstance = nullptr;
}

GPPIPCManager* GPPIPCManager::GetInstance()
{
    return sInstance;
}

GPPIPCManager::GPPIPCManager()
    : mOwnsGlobalTable(true),
      mGlobalTable(nullptr),
      mOwnsSessionTable(true),
      mSessionTable(nullptr),
      mGlobalRegistrationID(0),
      mSessionRegistrationID(0),
      mSeparateGlobal(HasSeparateGlobalTable()),
      mListening(false)
{
    try {
        GetGlobalTable();
        GetSessionTable();
    } catch (...) {
        ReleaseTables();
        throw;
    }
}

GPPIPCManager::~GPPIPCManager()
{
    try {
        SendDelayedMessages();
    } catch (...) {
        GDestructorFailure::Report();
    }
    if (mSessionTable || mGlobalTable) {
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
}

GPPIPCMessageQueueMgr& GPPIPCManager::GetSessionTable()
{
    if (!mSessionTable) {
        mSessionTable = new GPPIPCMessageQueueMgr(false, GPPIPCMessageQueueMgr::cLiveTable);
        mOwnsSessionTable = true;
    }
    return *mSessionTable;
}

GPPIPCMessageQueueMgr* GPPIPCManager::GetGlobalTable()
{
    if (mGlobalTable || !mSeparateGlobal)
        return mGlobalTable;
    try {
        mGlobalTable = new GPPIPCMessageQueueMgr(true, GPPIPCMessageQueueMgr::cLiveTable);
        mOwnsGlobalTable = true;
    } catch (const GException&) {
        return nullptr;
    }
    // A listening process that could not enter it before does so now.
    if (mReceivers.GetCount() > 0)
        mGlobalRegistrationID = mGlobalTable->Register(GIPCWords::OwnProcessID());
    return mGlobalTable;
}

void GPPIPCManager::ReleaseTables()
{
    // The table objects take the process's entries with them.
    if (mOwnsGlobalTable)
        delete mGlobalTable;
    mGlobalTable = nullptr;
    if (mOwnsSessionTable)
        delete mSessionTable;
    mSessionTable = nullptr;
}

void GPPIPCManager::RegisterProcess()
{
    const int32_t processID = GIPCWords::OwnProcessID();
    try {
        if (GPPIPCMessageQueueMgr* global = GetGlobalTable())
            mGlobalRegistrationID = global->Register(processID);
        mSessionRegistrationID = GetSessionTable().Register(processID);
    } catch (...) {
        ReleaseTables();
        mGlobalRegistrationID = 0;
        mSessionRegistrationID = 0;
        throw;
    }
    Subscribe(GBasicSignals::cRepeaterSignal);
    mListening = true;
}

void GPPIPCManager::UnregisterProcess()
{
    if (mListening) {
        mListening = false;
        UnSubscribe(GBasicSignals::cRepeaterSignal);
    }
    ReleaseTables();
    mGlobalRegistrationID = 0;
    mSessionRegistrationID = 0;
}

void GPPIPCManager::Register(int32_t messageID, GPPIPCReceiver* receiver)
{
    if (mReceivers.GetCount() == 0)
        RegisterProcess();
    GIPCDispatcher::Add(mReceivers, messageID, receiver);
}

void GPPIPCManager::Unregister(int32_t messageID, GPPIPCReceiver* receiver)
{
    if (GIPCDispatcher::Remove(mReceivers, messageID, receiver) && mReceivers.GetCount() == 0)
        UnregisterProcess();
}

void GPPIPCManager::Receive(int32_t signalID, const GEmptyMessage&)
{
    if (signalID == GBasicSignals::cRepeaterSignal)
        ForceProcessPendingMessages();
}

void GPPIPCManager::ForceProcessPendingMessages()
{
    SendDelayedMessages();
    ProcessReceivedMessages();
}

void GPPIPCManager::ProcessReceivedMessages()
{
    // Both queues are read even when a receiver of the first raises: a
    // record left unread would be lost with its sender's wait.
    std::exception_ptr first;
    if (mSessionTable && mSessionRegistrationID != 0) {
        try {
            ProcessQueue(*mSessionTable, OwnSession(), mSessionRegistrationID);
        } catch (...) {
            first = std::current_exception();
        }
    }
    GPPIPCMessageQueueMgr* global = mReceivers.GetCount() > 0 ? GetGlobalTable() : mGlobalTable;
    if (global && mGlobalRegistrationID != 0) {
        try {
            ProcessQueue(*global, -1, mGlobalRegistrationID);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void GPPIPCManager::ProcessQueue(GPPIPCMessageQueueMgr& table, int32_t sessionID, int32_t registrationID)
{
    const int32_t processID = GIPCWords::OwnProcessID();
    if (!table.IsBusy(processID, registrationID))
        return;
    GTable<GSmartPtr<GIPCMessage>> messages;
    try {
        GIPCMessageQueue queue(sessionID, processID, registrationID);
        queue.ReadPendingMessages(messages);
    } catch (const GException&) {
        // No queue: the sender that raised the word died before it made one.
        return;
    }
    GIPCDispatcher::Dispatch(messages, mReceivers);
}
