#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GFastAllocatable.h"

// A message read from a process's queue: who sent it, its message id and its
// bytes. Read messages are handed around as GSmartPtr<GIPCMessage>.
class GIPCMessage : public GFastAllocatable {
public:
    GIPCMessage() : mSenderProcessID(0), mMessageID(0) {}
    GIPCMessage(int32_t senderProcessID, int32_t messageID, const GBuffer& data)
        : mSenderProcessID(senderProcessID), mMessageID(messageID), mData(data)
    {
    }
    virtual ~GIPCMessage() = default;

    int32_t GetSenderProcessID() const { return mSenderProcessID; }
    int32_t GetMessageID() const { return mMessageID; }
    const GBuffer& GetRawMessageData() const { return mData; }

private:
    int32_t mSenderProcessID;
    int32_t mMessageID;
    GBuffer mData;
};
