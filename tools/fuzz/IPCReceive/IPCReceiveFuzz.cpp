// The receiving side of both messaging managers over a queue that another
// process filled with arbitrary bytes (the first byte picks the plain or the
// printer processor's manager and whether the version word is kept). A pass
// hands out exactly the records a walk of the documented layout finds (whole
// records between offset 8 and the end offset, other kinds skipped by their
// length, kind 1 with its size agreeing with the data length), each to the
// receivers of its id in the order they
// registered; a job record's text reads as a job; and the queue is empty
// afterwards. The printer processor's manager reads its queue only while the
// entry's busy word is raised, and only a queue of version 1.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../IPCSharedBlock.h"
#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GIPCManager.h"
#include "GIPCMessage.h"
#include "GIPCMessageQueue.h"
#include "GIPCMessageQueueMgr.h"
#include "GIPCReceiver.h"
#include "GPPIPCLayer.h"
#include "GPPIPCManager.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GPPIPCReceiver.h"
#include "GPPJob.h"
#include "GSessionInfo.h"
#include "GUTF8Encoding.h"

namespace {

using Log = std::vector<std::string>;

std::string Entry(const std::string& who, int32_t id, int32_t sender, const uint8_t* data, size_t n)
{
    return who + ":" + std::to_string(id) + ":" + std::to_string(sender) + ":" +
           std::string(reinterpret_cast<const char*>(data), n);
}

std::string Entry(const std::string& who, const GIPCMessage& message)
{
    const GBuffer& data = message.GetRawMessageData();
    return Entry(who, message.GetMessageID(), message.GetSenderProcessID(), data.GetPtr(), size_t(data.GetLength()));
}

class PlainReceiver : public GIPCReceiver {
public:
    PlainReceiver(Log& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void ReceiveMessage(const GIPCMessage& message) override { mLog.push_back(Entry(mName, message)); }

private:
    Log& mLog;
    std::string mName;
};

// As the printer processor: a job's record is UTF-8 dictionary text.
class JobReceiver : public GPPIPCReceiver {
public:
    explicit JobReceiver(Log& log) : mLog(log) {}
    void ReceiveMessage(const GIPCMessage& message) override
    {
        mLog.push_back(Entry("job", message));
        if (message.GetMessageID() == 145) {
            const GPPJob job(GString(message.GetRawMessageData(), GUTF8Encoding::GetInstance(), true));
            GString text;
            job.ToText(text);
            job.IsValid();
        }
    }

private:
    Log& mLog;
};

int32_t Word(const uint8_t* area, int64_t at)
{
    const uint8_t* p = area + at;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The records the layout says a reader finds, handed to the receivers of
// each id: plain ids 7 (a, then b) and 8 (b); printer processor ids 145, 7.
Log Expected(const std::vector<uint8_t>& area, bool printerProcessor)
{
    Log log;
    const int64_t end = Word(area.data(), 4);
    // The printer processor's manager opens its queue for each read, which
    // checks the version; the plain one holds its queue open.
    if ((printerProcessor && Word(area.data(), 0) != 1) || end < 8 || end > GIPCMessageQueue::cQueueSize)
        return log;
    // Records of other kinds are skipped by their length (at least the 12
    // bytes every record has); only a message's data length must agree.
    for (int64_t at = 8; at + 8 <= end;) {
        const int32_t kind = Word(area.data(), at), size = Word(area.data(), at + 4);
        if (size < 12 || at + 8 + size > end)
            break;
        const int32_t sender = Word(area.data(), at + 8), id = Word(area.data(), at + 12);
        const int64_t n = Word(area.data(), at + 16);
        const uint8_t* data = area.data() + at + 20;
        if (kind == 1) {
            if (int64_t(size) != n + 12)
                break;
            if (printerProcessor && (id == 145 || id == 7))
                log.push_back(Entry("job", id, sender, data, size_t(n)));
            if (!printerProcessor && id == 7) {
                log.push_back(Entry("a", id, sender, data, size_t(n)));
                log.push_back(Entry("b", id, sender, data, size_t(n)));
            }
            if (!printerProcessor && id == 8)
                log.push_back(Entry("b", id, sender, data, size_t(n)));
        }
        at += 8 + int64_t(size);
    }
    return log;
}

std::string QueueName(int32_t registrationID)
{
    GSessionInfo& sessions = *GSessionInfo::GetInstance();
    const GBuffer prefix = sessions.GetMemoryPath(sessions.GetSessionID());
    return std::string(reinterpret_cast<const char*>(prefix.GetPtr()), size_t(prefix.GetLength())) + "QvlShDP" +
           std::to_string(getpid()) + "MQ" + std::to_string(registrationID);
}

struct Messaging {
    Log log;
    PlainReceiver a{log, "a"}, b{log, "b"};
    JobReceiver job{log};
    int32_t plainRegistration = 0;
    GIPCMessageQueue* jobQueue = nullptr;

    Messaging()
    {
        if (!GPPIPCLayer::Initialize())
            std::abort();
        a.Register(7);
        b.Register(7);
        b.Register(8);
        job.Register(145);
        job.Register(7);
        int32_t session = 0;
        GTable<int32_t> ids;
        GIPCMessageQueueMgr(GIPCMessageQueueMgr::cLiveTable).GetRegistered(getpid(), session, ids);
        if (ids.GetCount() != 1)
            std::abort();
        plainRegistration = ids[0];
        // The sender makes the printer processor's queue.
        bool created = false;
        jobQueue = new GIPCMessageQueue(GSessionInfo::GetInstance()->GetSessionID(), getpid(),
                                        GPPIPCManager::GetInstance()->GetSessionRegistrationID(), created);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    static Messaging* messaging = new Messaging;
    static IPCSharedBlock plainQueue(QueueName(messaging->plainRegistration));
    static IPCSharedBlock jobQueue(QueueName(GPPIPCManager::GetInstance()->GetSessionRegistrationID()));

    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const bool printerProcessor = steer & 1;
    std::vector<uint8_t> area(GIPCMessageQueue::cQueueSize, 0);
    std::copy(input.Rest(), input.Rest() + std::min<size_t>(input.RestSize(), area.size()), area.begin());
    if ((steer & 2) == 0)
        area[0] = 1, area[1] = area[2] = area[3] = 0;  // the version word as every writer leaves it
    IPCSharedBlock& queue = printerProcessor ? jobQueue : plainQueue;
    queue.Fill(area.data(), area.size(), area.size());

    messaging->log.clear();
    try {
        if (printerProcessor) {
            const int32_t id = GPPIPCManager::GetInstance()->GetSessionRegistrationID();
            GPPIPCMessageQueueMgr table(false, GPPIPCMessageQueueMgr::cLiveTable);
            // Not busy: nothing is read.
            GPPIPCManager::GetInstance()->ForceProcessPendingMessages();
            if (!messaging->log.empty() || queue.Word(4) != Word(area.data(), 4))
                std::abort();
            table.SetBusy(getpid(), id, true);
            GPPIPCManager::GetInstance()->ForceProcessPendingMessages();
            table.SetBusy(getpid(), id, false);
        } else {
            GIPCManager::GetInstance()->ForceProcessPendingMessages();
        }
    } catch (const GException&) {
        // Only a queue opened without its version word may be refused (40154).
        if (!printerProcessor || Word(area.data(), 0) == 1)
            std::abort();
        return 0;
    }
    const Log expected = Expected(area, printerProcessor);
    if (messaging->log != expected) {
        std::fprintf(stderr, "IPCReceive: %zu handed out, %zu expected\n", messaging->log.size(), expected.size());
        for (size_t i = 0; i < std::max(expected.size(), messaging->log.size()); ++i)
            std::fprintf(stderr, "  %.60s | %.60s\n", i < messaging->log.size() ? messaging->log[i].c_str() : "-",
                         i < expected.size() ? expected[i].c_str() : "-");
        std::abort();
    }
    if ((Word(area.data(), 0) == 1 || !printerProcessor) && queue.Word(4) != 8)
        std::abort();
    return 0;
}
