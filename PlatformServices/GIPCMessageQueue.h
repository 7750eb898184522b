#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GIPCMessage.h"
#include "GSharedMemoryBase.h"
#include "GSmartPtr.h"
#include "GTable.h"
#include "PWin32SharedMemory.h"

class GPPIPCManager;

// The message queue of one registration of a process: the shared memory
// "P" + process id + "MQ" + registration id under the prefix of the session
// the owner runs in, 32,768 usable bytes:
//
//   0  version, always 1
//   4  end offset: just past the last record; 8 when empty
//   8  records back to back: kind (1 for a message), size of the rest
//      (n + 12), sender's process id, message id, n, then the n data bytes
//
// Every operation holds the queue's mutex for its whole run. The content is
// another process's data: a walk stops at the first record that does not lie
// whole between offset 8 and the end offset (or whose data length disagrees
// with its size), and a read empties such a queue all the same, so that
// damage never stays in front of later records.
class GIPCMessageQueue : private GSharedMemoryBase<PWin32SharedMemory> {
public:
    enum : int32_t {
        cQueueSize = 32768,
        cVersion = 1,
        cHeaderSize = 8,
        cRecordHeaderSize = 20,
        cMessageKind = 1,
    };

    // Opens an existing queue: 2450 when there is none, 40154 when it does
    // not start with version 1.
    GIPCMessageQueue(int32_t sessionID, int32_t processID, int32_t registrationID);
    // Opens the queue or creates it; a creator writes {1, 8} before it gives
    // the lock back, so no opener ever sees a queue without its header.
    GIPCMessageQueue(int32_t sessionID, int32_t processID, int32_t registrationID, bool& created);
    ~GIPCMessageQueue();

    // Appends a record when 32,768 less the end offset leaves room for
    // data + 20 bytes; false otherwise and on any framework error. The forms
    // without a sender send as this process.
    bool TryToAddRawMessage(int32_t senderProcessID, int32_t messageID, const GBuffer& data);
    bool TryToAddRawMessage(int32_t messageID, const GBuffer& data);
    // True at once when a message with that id and equal data (any sender) is
    // queued; otherwise as TryToAddRawMessage. Test and append under one hold.
    bool TryToAddRawMessageOnce(int32_t senderProcessID, int32_t messageID, const GBuffer& data);
    bool TryToAddRawMessageOnce(int32_t messageID, const GBuffer& data);

    // Empties the table, appends every queued message in order and empties
    // the queue. Records of other kinds are skipped and go with the rest.
    void ReadPendingMessages(GTable<GSmartPtr<GIPCMessage>>& messages);

    // Whether a message with these data fits an empty queue (at most 32,740
    // bytes).
    static bool RawDataFitsEmptyQueue(const GBuffer& data);

private:
    // The printer-processor messaging waits until its record was taken.
    friend class GPPIPCManager;

    using SharedMemory = GSharedMemoryBase<PWin32SharedMemory>;

    bool ContainsRawMessage(int32_t messageID, const GBuffer& data);
    // Takes out the first queued message with that id and equal data; false
    // when there is none or on any framework error.
    bool RemoveRawMessage(int32_t messageID, const GBuffer& data);

    // The offset in `records` of the first message with that id and equal
    // data; -1 when there is none.
    static int32_t FindRawMessage(const GBuffer& records, int32_t messageID, const GBuffer& data);
    static GShMemID ConvertToMemoryID(int32_t processID, int32_t registrationID);
    static GBuffer GetMemoryPath(int32_t sessionID);

    // Under the lock: checks the version word (40154).
    void CheckVersion();
    // The end offset when it lies within 8..32,768 (and the block); -1 else.
    int32_t ReadEndOffset();
    bool Append(int32_t senderProcessID, int32_t messageID, const GBuffer& data);
    // The bytes from offset 8 to the end offset; empty for a damaged offset.
    GBuffer ReadRecords();
};
