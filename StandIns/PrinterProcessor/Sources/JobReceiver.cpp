#include "JobReceiver.h"

#include "GIPCMessage.h"
#include "JobStore.h"

void JobReceiver::ReceiveMessage(const GIPCMessage& message)
{
    const GBuffer& data = message.GetRawMessageData();
    const std::string stored = mStore.Store(message.GetMessageID(), message.GetSenderProcessID(), data);
    mLog << "job " << message.GetMessageID() << " from " << message.GetSenderProcessID() << ", " << data.GetLength()
         << " bytes: " << stored << std::endl;
}
