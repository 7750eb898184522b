// A message queue whose usable bytes are the input: the add-once walk and the
// read must stay inside the queue, deliver only whole records and leave the
// queue empty.
#include <cstdlib>

#include "../IPCSharedBlock.h"
#include "FuzzSupport.h"
#include "GIPCMessageQueue.h"
#include "GSessionInfo.h"
#include "GShMemID.h"

namespace {

const int32_t cPid = 4711;
const int32_t cRegid = 1;

GIPCMessageQueue& Queue()
{
    static GIPCMessageQueue* queue = [] {
        GShMemID::Initialize();
        bool created = false;
        return new GIPCMessageQueue(GSessionInfo::GetInstance()->GetSessionID(), cPid, cRegid, created);
    }();
    return *queue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    GIPCMessageQueue& queue = Queue();
    GSessionInfo& sessions = *GSessionInfo::GetInstance();
    static IPCSharedBlock block(
        std::string(static_cast<const char*>(sessions.GetMemoryPath(sessions.GetSessionID()))) + "QvlShDP4711MQ1");
    block.Fill(data, size, GIPCMessageQueue::cQueueSize);
    const int32_t end = block.Word(4);
    queue.TryToAddRawMessageOnce(7, 7, GBuffer("probe"));
    GTable<GSmartPtr<GIPCMessage>> messages;
    queue.ReadPendingMessages(messages);
    int64_t bytes = 0;
    for (int32_t i = 0; i < messages.GetCount(); ++i)
        bytes += 20 + messages[i]->GetRawMessageData().GetLength();
    // Records only below a valid end offset, and the queue emptied.
    if ((end < 8 || end > GIPCMessageQueue::cQueueSize) && messages.GetCount() > 0)
        std::abort();
    if (bytes > GIPCMessageQueue::cQueueSize - 8 || block.Word(4) != 8)
        std::abort();
    return 0;
}
