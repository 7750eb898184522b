#include "GIPCReceiver.h"

#include "GDestructorFailure.h"
#include "GIPCManager.h"

GIPCReceiver::~GIPCReceiver()
{
    try {
        UnregisterAll();
    } catch (...) {
        GDestructorFailure::Report();
    }
}

GIPCReceiver::GIPCReceiver(const GIPCReceiver& other) : mMessageIDs(other.mMessageIDs) {}

GIPCReceiver& GIPCReceiver::operator=(const GIPCReceiver& other)
{
    if (this != &other) {
        UnregisterAll();
        mMessageIDs = other.mMessageIDs;
    }
    return *this;
}

void GIPCReceiver::UnregisterAll()
{
    while (mMessageIDs.GetCount() > 0)
        Unregister(mMessageIDs[mMessageIDs.GetCount() - 1]);
}

void GIPCReceiver::Register(int32_t messageID)
{
    GIPCManager* manager = GIPCManager::GetInstance();
    if (!manager)
        return;
    manager->Register(messageID, this);
    mMessageIDs.Append(messageID);
}

void GIPCReceiver::Unregister(int32_t messageID)
{
    // The id leaves the list even when the manager fails, so that the
    // destructor ends.
    struct Forget {
        GTable<int32_t>& ids;
        int32_t id;
        ~Forget() { ids.Remove(id); }
    } forget{mMessageIDs, messageID};
    if (GIPCManager* manager = GIPCManager::GetInstance())
        manager->Unregister(messageID, this);
}
