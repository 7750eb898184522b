#pragma once
#include <cstdint>

#include "GIPCReceiverIDs.h"

class GIPCMessage;
class GPPIPCManager;

// The base of an object that receives the printer processor's messages: it
// registers with GPPIPCManager for message ids and is called with every
// message of those ids that reaches this process, on the thread that
// processes the messages.
//
// A copy gets the list of ids only: it is not registered with the manager.
// Assignment first unregisters what the target was registered for.
class GPPIPCReceiver {
public:
    GPPIPCReceiver() = default;
    // Unregisters every id it holds, last first.
    virtual ~GPPIPCReceiver();
    GPPIPCReceiver(const GPPIPCReceiver& other);
    GPPIPCReceiver& operator=(const GPPIPCReceiver& other);

    virtual void ReceiveMessage(const GIPCMessage& message) = 0;

    // Registering one id twice delivers its messages twice. Without a
    // manager (before GPPIPCManager::Initialize) nothing is registered.
    void Register(int32_t messageID);
    // Removes the first occurrence of the id.
    void Unregister(int32_t messageID);

private:
    GIPCReceiverIDs<GPPIPCManager, GPPIPCReceiver> mMessageIDs;
};
