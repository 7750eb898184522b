#include "GIPCReceiver.h"

#include "GDestructorFailure.h"
#include "GIPCManager.h"

GIPCReceiver::~GIPCReceiver()
{
    try {
        mMessageIDs.UnregisterAll(this);
    } catch (...) {
        GDestructorFailure::Report();
    }
}

GIPCReceiver::GIPCReceiver(const GIPCReceiver& other) : mMessageIDs(other.mMessageIDs) {}

GIPCReceiver& GIPCReceiver::operator=(const GIPCReceiver& other)
{
    if (this != &other) {
        mMessageIDs.UnregisterAll(this);
        mMessageIDs = other.mMessageIDs;
    }
    return *this;
}

void GIPCReceiver::Register(int32_t messageID)
{
    mMessageIDs.Register(this, messageID);
}

void GIPCReceiver::Unregister(int32_t messageID)
{
    mMessageIDs.Unregister(this, messageID);
}
