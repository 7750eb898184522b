// Started by the tests under the printer processor's image name: listens for
// job messages as a printer processor would, hands one job to the printer
// processors, and reports "sent <0|1>", then "received <count>" after
// processing what reached it.
#include <unistd.h>

#include <iostream>

#include "GIPCMessage.h"
#include "GPPIPCManager.h"
#include "GPPIPCReceiver.h"
#include "GPPJob.h"
#include "GPPJobNotifier.h"
#include "GVPTSupportLayer.h"

namespace {

class CountingReceiver : public GPPIPCReceiver {
public:
    int count = 0;
    void ReceiveMessage(const GIPCMessage&) override { ++count; }
};

}  // namespace

int main()
{
    if (!GVPTSupportLayer::Initialize())
        return 2;
    int result = 0;
    {
        CountingReceiver receiver;
        receiver.Register(GPPJobNotifier::cJobMessage);
        const GPPJob job(GString("probe"), GPathName("C:/probe.pdf"), GString("Probe"), GPPJob::GetDefaultPortName(),
                         1);
        const bool sent = GPPJobNotifier(job).Send();
        std::cout << "sent " << (sent ? 1 : 0) << std::endl;
        for (int pass = 0; pass < 3; ++pass) {
            GPPIPCManager::GetInstance()->ForceProcessPendingMessages();
            usleep(50000);
        }
        std::cout << "received " << receiver.count << std::endl;
        receiver.Unregister(GPPJobNotifier::cJobMessage);
    }
    GVPTSupportLayer::Finalize();
    return result;
}
