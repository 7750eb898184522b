#pragma once
#include <cstdint>

#include "GIPCReceiverIDs.h"

class GIPCMessage;
class GIPCManager;

// The base of an object that receives messages from other processes: it
// registers with the messaging manager (GIPCManager) for message ids and is
// called with every message of those ids that reaches this process, on the
// thread that processes the messages.
//
// A copy gets the list of ids only: it is not registered with the manager.
// Assignment first unregisters what the target was registered for (as its
// destructor would), so that the manager never keeps a receiver whose list no
// longer names it.
class GIPCReceiver {
public:
    GIPCReceiver() = default;
    // Unregisters every id it holds, last first.
    virtual ~GIPCReceiver();
    GIPCReceiver(const GIPCReceiver& other);
    GIPCReceiver& operator=(const GIPCReceiver& other);

    virtual void ReceiveMessage(const GIPCMessage& message) = 0;

    // Registering one id twice delivers its messages twice. Without a
    // manager (before GIPCManager::Initialize) nothing is registered.
    void Register(int32_t messageID);
    // Removes the first occurrence of the id.
    void Unregister(int32_t messageID);

private:
    GIPCReceiverIDs<GIPCManager, GIPCReceiver> mMessageIDs;
};
