#include "GPPIPCReceiver.h"

#include "GDestructorFailure.h"
#include "GPPIPCManager.h"

GPPIPCReceiver::~GPPIPCReceiver()
{
    try {
        mMessageIDs.UnregisterAll(this);
    } catch (...) {
        GDestructorFailure::Report();
    }
}

GPPIPCReceiver::GPPIPCReceiver(const GPPIPCReceiver& other) : mMessageIDs(other.mMessageIDs) {}

GPPIPCReceiver& GPPIPCReceiver::operator=(const GPPIPCReceiver& other)
{
    if (this != &other) {
        mMessageIDs.UnregisterAll(this);
        mMessageIDs = other.mMessageIDs;
    }
    return *this;
}

void GPPIPCReceiver::Register(int32_t messageID)
{
    mMessageIDs.Register(this, messageID);
}

void GPPIPCReceiver::Unregister(int32_t messageID)
{
    mMessageIDs.Unregister(this, messageID);
}
