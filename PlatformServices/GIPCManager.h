#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GEmptyMessage.h"
#include "GNonCopyable.h"
#include "GReceiver.h"
#include "GSmartPtr.h"
#include "GTable.h"
#include "MessageData.h"

class GIPCMessageQueue;
class GIPCMessageQueueMgr;
class GIPCReceiver;

// The process's messaging between processes. Receivers register for message
// ids; while any is registered, the process has an entry in its session's
// registration table and a queue, and the manager listens to the repeater
// signal (101). Each pass (signal 101 or ForceProcessPendingMessages) first
// resends the messages that met a full queue, then reads the own queue and
// hands every message to the receivers of its id, in registration order.
//
// There is no thread of its own: the manager is used from the one thread
// that delivers signal 101. The one instance lives between the first
// Initialize and the last Finalize (the core layer's start and shut-down).
class GIPCManager : public GReceiver<GEmptyMessage>, private GNonCopyable {
public:
    enum ListeningState {
        cNotRegistered = 0,  // no entry in any session's table
        cNotListening = 1,   // registered, but not running or a queue is missing
        cListening = 2,
    };
    enum : int32_t {
        cNotRunning = 40152,
        cMessageTooLarge = 40153,
        cWaitStepMilliseconds = 100,
    };

    // Counted: the first makes the instance, the last deletes it. Finalize
    // raises nothing; what fails there goes to the error reporter.
    static void Initialize();
    static void Finalize();
    // Null outside Initialize and Finalize.
    static GIPCManager* GetInstance();

    // The first receiver registers the process (entry and queue) and
    // subscribes to signal 101; the receiver comes after those of the id.
    void Register(int32_t messageID, GIPCReceiver* receiver);
    // Removes its first occurrence; when no receiver is left the process's
    // entries and queue go and the manager stops listening.
    void Unregister(int32_t messageID, GIPCReceiver* receiver);

    // To every queue the process registered, in the session whose table
    // holds it; nothing for a process without registrations. A message that
    // meets a full queue waits for the next pass; one that fits no queue
    // raises 40153. A queue that cannot be opened raises (2450, 40154) and its
    // process loses its entries in this session's table when the send ends.
    void SendRaw(int32_t processID, int32_t messageID, const GBuffer& data);
    // The same with the add-once rule: an equal queued message is enough.
    void SendOnceRaw(int32_t processID, int32_t messageID, const GBuffer& data);
    // To every registered queue of every session; a target's failure does not
    // stop the others and raises nothing.
    void BroadcastRaw(int32_t messageID, const GBuffer& data);
    void BroadcastOnceRaw(int32_t messageID, const GBuffer& data);
    // The same without data.
    void Send(int32_t processID, int32_t messageID);
    void SendOnce(int32_t processID, int32_t messageID);
    void Broadcast(int32_t messageID);
    void BroadcastOnce(int32_t messageID);

    ListeningState GetListeningState(int32_t processID);
    // Returns once the process has an entry in this session's table, checking
    // every 100 ms without a time limit; 40152 when it is not running (or
    // ends meanwhile).
    void WaitTillListening(int32_t processID);

    // Resends the waiting messages, then processes the received ones. A
    // receiver's exception passes on after the other messages of the pass
    // were handed out (the first one, when several raised).
    void ForceProcessPendingMessages();

protected:
    // On signal 101: ForceProcessPendingMessages.
    void Receive(int32_t signalID, const GEmptyMessage& message) override;

private:
    using Receivers = GTable<GIPCReceiver*>;

    GIPCManager();
    // Resends, processes and leaves the table; raises nothing.
    ~GIPCManager() override;

    // To one queue.
    void SendRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                 const GBuffer& data);
    void SendOnceRaw(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                     const GBuffer& data);
    void SendToQueue(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                     const GBuffer& data, bool once);
    void SendToProcess(int32_t processID, int32_t messageID, const GBuffer& data, bool once);
    void BroadcastToAll(int32_t messageID, const GBuffer& data, bool once);

    void SendDelayedMessages();
    void ProcessReceivedMessages();
    void CleanupCorruptedProcesses();
    // CleanupCorruptedProcesses with its failures swallowed.
    void CleanupQuietly() noexcept;

    // This session's table, opened again when it was released.
    GIPCMessageQueueMgr& GetTable();
    void RegisterProcess();
    void UnregisterProcess();

    bool mOwnsQueue;
    GIPCMessageQueue* mQueue;  // null while the process is not registered
    bool mOwnsTable;
    GIPCMessageQueueMgr* mTable;  // null until first used, and after the last receiver left
    int32_t mRegistrationID;      // 0 while not registered
    bool mListening;              // subscribed to signal 101
    GTable<int32_t> mCorruptedProcessIDs;
    GTable<GSmartPtr<MessageData>> mDelayedMessages;
    // Each list lies in a block of its own, so that a pass can hold on to it
    // while receivers register and unregister.
    GDict<int32_t, GSmartPtr<Receivers>> mReceivers;

    static GIPCManager* sInstance;
    static int32_t sInitialized;
};
