#pragma once
#include <cstdint>

#include "GTable.h"

// The message ids a receiver of either messaging registered, and how they
// are registered with its manager: the bookkeeping that GIPCReceiver and
// GPPIPCReceiver share. Manager::GetInstance() gives the manager, null
// before it started; Manager::Register and Manager::Unregister take the id
// and the receiver.
template <class Manager, class Receiver>
class GIPCReceiverIDs {
public:
    // Registering one id twice delivers its messages twice. Without a
    // manager nothing is registered.
    void Register(Receiver* receiver, int32_t messageID)
    {
        Manager* manager = Manager::GetInstance();
        if (!manager)
            return;
        manager->Register(messageID, receiver);
        mMessageIDs.Append(messageID);
    }

    // Removes the first occurrence of the id; the id leaves the list even
    // when the manager fails, so that UnregisterAll ends.
    void Unregister(Receiver* receiver, int32_t messageID)
    {
        struct Forget {
            GTable<int32_t>& ids;
            int32_t id;
            ~Forget() { ids.Remove(id); }
        } forget{mMessageIDs, messageID};
        if (Manager* manager = Manager::GetInstance())
            manager->Unregister(messageID, receiver);
    }

    // Every id it holds, last first.
    void UnregisterAll(Receiver* receiver)
    {
        while (mMessageIDs.GetCount() > 0)
            Unregister(receiver, mMessageIDs[mMessageIDs.GetCount() - 1]);
    }

private:
    GTable<int32_t> mMessageIDs;  // in registration order
};
