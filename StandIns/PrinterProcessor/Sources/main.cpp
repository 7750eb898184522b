// The stand-in printer processor: registers for the export's job messages on
// the printer processor's messaging and stores every message it receives.
// Prints "ready <process id> <session registration id> <global registration
// id>" once registered (ids 0 where it is not), then a line per message; ends
// with 0 on SIGTERM after unregistering. A queue it holds full is read out
// when it stops, a line "left <message id> from <process id>, <n> bytes" per
// message.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "GBasicSignals.h"
#include "GCommandArgs.h"
#include "GException.h"
#include "GIPCMessage.h"
#include "GIPCMessageQueue.h"
#include "GIPMutexBase.h"
#include "GPPIPCLayer.h"
#include "GPPIPCManager.h"
#include "GPPIPCMessageQueueMgr.h"
#include "GProcessInfo.h"
#include "GSessionInfo.h"
#include "JobReceiver.h"
#include "JobStore.h"
#include "PWin32IPMutexImp.h"
#include "PrinterProcessorOptions.h"

namespace {

volatile std::sig_atomic_t sStop = 0;

void OnTerminate(int)
{
    sStop = 1;
}

void CatchTerminate()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

void Pause(int32_t milliseconds)
{
    usleep(useconds_t(milliseconds) * 1000);
}

// One pass on signal 101; what it raises is reported and the program goes on.
void Pump()
{
    try {
        GBasicSignals::DevoteTimeToRepeaters();
    } catch (const GException& e) {
        std::cout << "pump failed: exception " << e.GetExceptionID() << std::endl;
    } catch (const std::exception& e) {
        std::cout << "pump failed: " << e.what() << std::endl;
    } catch (...) {
        std::cout << "pump failed" << std::endl;
    }
}

// The own session queue, opened (or made) and held with a record of that
// many bytes from this process, message 777.
std::unique_ptr<GIPCMessageQueue> FillOwnQueue(int32_t bytes)
{
    bool created = false;
    std::unique_ptr<GIPCMessageQueue> queue(
        new GIPCMessageQueue(GSessionInfo::GetInstance()->GetCurrentSessionID(),
                             GProcessInfo::GetInstance()->GetCurrentProcessID(),
                             GPPIPCManager::GetInstance()->GetSessionRegistrationID(), created));
    const std::string filler(size_t(bytes), 'f');
    if (!queue->TryToAddRawMessage(777, GBuffer(reinterpret_cast<const unsigned char*>(filler.data()), bytes)))
        std::cout << "the queue has no room for " << bytes << " bytes" << std::endl;
    return queue;
}

void ReportLeftMessages(GIPCMessageQueue& queue)
{
    GTable<GSmartPtr<GIPCMessage>> left;
    queue.ReadPendingMessages(left);
    for (int32_t i = 0; i < left.GetCount(); ++i)
        std::cout << "left " << left[i]->GetMessageID() << " from " << left[i]->GetSenderProcessID() << ", "
                  << left[i]->GetRawMessageData().GetLength() << " bytes" << std::endl;
}

int Serve(const PrinterProcessorOptions& options)
{
    JobStore store(options.jobsFolder);
    JobReceiver receiver(store, std::cout);
    if (options.listen) {
        receiver.Register(JobReceiver::cJobMessage);
        receiver.Register(JobReceiver::cNoticeMessage);
    }
    GPPIPCManager& manager = *GPPIPCManager::GetInstance();
    std::unique_ptr<GIPCMessageQueue> heldQueue;
    if (options.listen && options.fillQueueBytes > 0)
        heldQueue = FillOwnQueue(options.fillQueueBytes);
    std::cout << "ready " << GProcessInfo::GetInstance()->GetCurrentProcessID() << ' '
              << manager.GetSessionRegistrationID() << ' ' << manager.GetGlobalRegistrationID() << std::endl;
    std::unique_ptr<GIPMutexBase<PWin32IPMutexImp>> tableLock;
    if (options.holdTableLock) {
        tableLock.reset(new GIPMutexBase<PWin32IPMutexImp>(
            GIPPrefix::cSharedMemoryLock, GPPIPCMessageQueueMgr::GetTableID(GPPIPCMessageQueueMgr::cLiveTable)));
        tableLock->Lock();
        std::cout << "holding the table lock" << std::endl;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!sStop) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (options.listen && options.read && !tableLock && elapsed >= options.pumpDelayMilliseconds)
            Pump();
        Pause(options.pumpMilliseconds);
    }
    if (heldQueue)
        ReportLeftMessages(*heldQueue);
    std::cout << "stopping" << std::endl;
    return 0;
}

int Run()
{
    const GCommandArgs arguments(0, static_cast<const char**>(nullptr), false);
    PrinterProcessorOptions options;
    std::string error;
    if (!options.Parse(arguments.Get(), error)) {
        std::cerr << "VedoridUrizireriZuz: " << error << std::endl;
        return 2;
    }
    return Serve(options);
}

}  // namespace

int main()
{
    CatchTerminate();
    int result = 1;
    try {
        if (!GPPIPCLayer::Initialize()) {
            std::cerr << "VedoridUrizireriZuz: the framework does not start" << std::endl;
            return 1;
        }
        result = Run();
    } catch (const GException& e) {
        std::cerr << "VedoridUrizireriZuz: exception " << e.GetExceptionID() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "VedoridUrizireriZuz: " << e.what() << std::endl;
    }
    try {
        GPPIPCLayer::Finalize();
    } catch (...) {
        std::cerr << "VedoridUrizireriZuz: the framework did not stop cleanly" << std::endl;
        return 1;
    }
    return result;
}
