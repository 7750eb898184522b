#pragma once
#include <atomic>
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GEmptyMessage.h"
#include "GIPCManager.h"
#include "GNonCopyable.h"
#include "GReceiver.h"
#include "GSmartPtr.h"
#include "GTable.h"
#include "MessageData.h"

class GPPIPCMessageQueueMgr;
class GPPIPCReceiver;
class GPPJob;
class GIPCMessageQueue;

// The printer processor's messaging: the variant of GIPCManager through
// which the export hands its jobs (message 145) to the printer processors.
//
// Its registration tables ("GIPC_PP") carry a busy word per entry. A sender
// creates a missing queue itself, raises the target entry's busy word, places
// its record (once: an equal queued record is enough), then waits in steps of
// 300 ms, 3,000 ms at the most (eleven steps), until the receiver has taken
// it, and lowers the word again. A receiver reads its queue only while its
// word is raised. Where the session's namespace is not the machine's
// ("Global\" differs from "Session\<n>\"), a global table beside the session
// table lets processes of different sessions reach each other.
//
// One send uses one table: a target found in the own session's table is
// served there, any other through the global table with its global ids under
// session -1; without a global table the sessions' scan serves.
//
// Unlike the plain variant, a send fails when its record was not taken: the
// receiver holds no queue open, so an untaken record would go with the
// sender's handle. The record is removed, the busy word lowered, and
// SendRaw raises 40152 ("Target application was not running"). A record
// taken during the wait returns normally.
//
// A full queue defers the record to later passes only in a listening
// process (one with receivers, which passes on signal 101). Any other
// process, such as the export that only sends, would drop it at its end:
// there the send keeps placing the record at every pause of the same wait,
// and raises 40152 when no room came within it.
//
// There is no thread of its own: the manager is used from the one thread that
// delivers signal 101. The one instance lives between the first Initialize
// and the last Finalize (GPPIPCLayer).
class GPPIPCManager : public GReceiver<GEmptyMessage>, private GNonCopyable {
public:
    enum : int32_t {
        cNotRunning = 40152,
        cMessageTooLarge = 40153,
        cNotTaken = cNotRunning,  // the record was not taken within the wait
        cWaitBudgetMilliseconds = 3000,
        cWaitStepMilliseconds = 300,
        cListeningStepMilliseconds = 100,
    };

    // Counted: the first makes the instance (a session table that cannot be
    // had raises), the last deletes it. Finalize raises nothing.
    static void Initialize();
    static void Finalize();
    // Null outside Initialize and Finalize.
    static GPPIPCManager* GetInstance();

    // The first receiver enters the process in the global table (when there
    // is one) and the session table and subscribes to signal 101; no queue is
    // made. The receiver comes after those of the id.
    void Register(int32_t messageID, GPPIPCReceiver* receiver);
    // Removes its first occurrence; when no receiver is left the manager stops
    // listening and leaves both tables (they are opened again on demand).
    void Unregister(int32_t messageID, GPPIPCReceiver* receiver);

    // To every queue the process registered (see above); nothing for a
    // process in neither the session table nor the global table. A full queue
    // defers the message to later passes or waits for room (see above); data
    // that fit no queue raise 40153
    // once the busy word was raised and lowered again; a queue that cannot be
    // had raises and its process loses its entries when the send ends.
    void SendRaw(int32_t processID, int32_t messageID, const GBuffer& data);
    // To every registered queue of the own session, then through the global
    // table to every process not reached yet; a target's failure does not
    // stop the others and raises nothing.
    void BroadcastRaw(int32_t messageID, const GBuffer& data);
    // A job record's text as its UTF-8 bytes through SendRaw. Defined with
    // the job (GPPJob), in the export plug-in's library.
    void SendRecord(int32_t processID, int32_t messageID, const GPPJob& job);

    GIPCManager::ListeningState GetListeningState(int32_t processID);
    // Returns once the process has an entry in the global or the session
    // table, checking every 100 ms; 40152 when it is not running (or ends
    // meanwhile).
    void WaitTillListening(int32_t processID);

    // Resends the deferred messages, then processes the received ones.
    void ForceProcessPendingMessages();

    // The process's registration ids; 0 while it is not registered there.
    int32_t GetSessionRegistrationID() const { return mSessionRegistrationID; }
    int32_t GetGlobalRegistrationID() const { return mGlobalRegistrationID; }

    // Test seam: every pause of a delivery wait goes through it, and it hears
    // of every raised busy word. The default pauses and counts.
    class WaitHook {
    public:
        virtual ~WaitHook() = default;
        virtual void BusyRaised(int32_t sessionID, int32_t processID, int32_t registrationID);
        virtual void Sleep(int32_t milliseconds);
    };
    // The hook stays the caller's; null puts back the default.
    static void SetWaitHookForTesting(WaitHook* hook);
    // Pauses of delivery waits in this process so far.
    static int32_t GetSleepCountForTesting();

protected:
    // On signal 101: ForceProcessPendingMessages.
    void Receive(int32_t signalID, const GEmptyMessage& message) override;

private:
    using Receivers = GTable<GPPIPCReceiver*>;
    enum Delivery { cTaken, cDeferred, cNotTakenInTime, cNoRoomInTime };
    // Where a target's registrations were found.
    enum Source { cNowhere, cSessionScan, cGlobalScan };

    GPPIPCManager();
    // Resends, processes and leaves the tables; raises nothing.
    ~GPPIPCManager() override;

    // To one queue (the private send).
    void SendRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                 const GBuffer& data);
    // Raises the busy word, places the record and waits; lowers the word in
    // every case. A full queue defers at once unless waitForRoom, when the
    // record is placed at the first pause that finds room.
    Delivery Deliver(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                     const GBuffer& data, bool once, bool waitForRoom);
    // One pause of a delivery wait.
    static void Pause();
    // The table that serves a queue of that session, and the session its
    // queue lies in (-1 through the global table).
    GPPIPCMessageQueueMgr& ChooseTable(int32_t& sessionID);
    // The registrations a send or a listening test uses (see above), with
    // the session the scan reports.
    Source FindTarget(int32_t processID, int32_t& sessionID, GTable<int32_t>& registrationIDs);

    void SendDelayedMessages();
    void ProcessReceivedMessages();
    // Reads and hands out the queue of one own entry when its busy word is
    // raised. A queue that is gone means nothing to read.
    void ProcessQueue(GPPIPCMessageQueueMgr& table, int32_t sessionID, int32_t registrationID);
    void CleanupCorruptedProcesses();
    void CleanupQuietly() noexcept;

    // The tables, opened again when they were released. The global one is
    // null where there is none, or when it cannot be had.
    GPPIPCMessageQueueMgr& GetSessionTable();
    GPPIPCMessageQueueMgr* GetGlobalTable();
    void ReleaseTables();
    void RegisterProcess();
    void UnregisterProcess();

    bool mOwnsGlobalTable;
    GPPIPCMessageQueueMgr* mGlobalTable;  // null when absent
    bool mOwnsSessionTable;
    GPPIPCMessageQueueMgr* mSessionTable;  // null after the last receiver left
    int32_t mGlobalRegistrationID;
    int32_t mSessionRegistrationID;
    bool mSeparateGlobal;
    bool mListening;  // subscribed to signal 101
    GTable<int32_t> mCorruptedProcessIDs;
    GTable<GSmartPtr<MessageData>> mDelayedMessages;
    GDict<int32_t, GSmartPtr<Receivers>> mReceivers;

    static GPPIPCManager* sInstance;
    static int32_t sInitialized;
    static WaitHook* sWaitHook;
    static std::atomic<int32_t> sSleepCount;
};
