#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GFastAllocatable.h"

// A message that met a full queue and waits to be sent again: the target
// queue (session, process and registration id), the message and whether it
// goes with the add-once rule. Held through GSmartPtr<MessageData>.
class MessageData : public GFastAllocatable {
public:
    MessageData(int32_t sessionID, int32_t processID, int32_t registrationID, int32_t messageID,
                const GBuffer& data, bool once)
        : mSessionID(sessionID),
          mProcessID(processID),
          mRegistrationID(registrationID),
          mMessageID(messageID),
          mData(data),
          mOnce(once)
    {
    }
    MessageData(const MessageData&) = default;
    MessageData& operator=(const MessageData&) = default;

    int32_t mSessionID;
    int32_t mProcessID;
    int32_t mRegistrationID;
    int32_t mMessageID;
    GBuffer mData;
    bool mOnce;
};
