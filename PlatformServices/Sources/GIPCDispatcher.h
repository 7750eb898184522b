#pragma once
#include <cstdint>
#include <exception>

#include "GDict.h"
#include "GIPCMessage.h"
#include "GSmartPtr.h"
#include "GTable.h"
#include "GTableIterator.h"

// Hands read messages to the receivers of their ids, for both messaging
// managers. The queue is empty once its messages were read, so a receiver's
// exception must not lose the messages after it: the first one passes on
// after all were handed out.
class GIPCDispatcher {
public:
    // Each list lies in a block of its own, so that a pass can hold on to it
    // while receivers register and unregister during their calls.
    template <class Receiver>
    using ReceiverLists = GDict<int32_t, GSmartPtr<GTable<Receiver*>>>;

    // Appends the receiver to the id's list, made on demand.
    template <class Receiver>
    static void Add(ReceiverLists<Receiver>& lists, int32_t messageID, Receiver* receiver)
    {
        GSmartPtr<GTable<Receiver*>>* receivers = lists.Lookup(messageID);
        if (!receivers) {
            lists.Set(messageID, GSmartPtr<GTable<Receiver*>>(new GTable<Receiver*>));
            receivers = lists.Lookup(messageID);
        }
        (*receivers)->Append(receiver);
    }

    // Removes the receiver's first occurrence from the id's list and drops a
    // list that becomes empty; false when it was not there.
    template <class Receiver>
    static bool Remove(ReceiverLists<Receiver>& lists, int32_t messageID, Receiver* receiver)
    {
        GSmartPtr<GTable<Receiver*>>* receivers = lists.Lookup(messageID);
        if (!receivers)
            return false;
        const int32_t index = (*receivers)->Find(receiver);
        if (index < 0)
            return false;
        (*receivers)->RemoveAt(index);
        if ((*receivers)->GetCount() == 0)
            lists.Remove(messageID);
        return true;
    }

    template <class Receiver>
    static void Dispatch(const GTable<GSmartPtr<GIPCMessage>>& messages, ReceiverLists<Receiver>& lists)
    {
        std::exception_ptr first;
        for (int32_t i = 0; i < messages.GetCount(); ++i) {
            const GIPCMessage& message = *messages[i];
            const GSmartPtr<GTable<Receiver*>>* found = lists.Lookup(message.GetMessageID());
            if (!found)
                continue;
            // Kept alive even when its last receiver unregisters during the call.
            const GSmartPtr<GTable<Receiver*>> receivers = *found;
            GTableIterator it(*receivers);
            while (it.Next()) {
                try {
                    (*receivers)[it.GetIndex()]->ReceiveMessage(message);
                } catch (...) {
                    if (!first)
                        first = std::current_exception();
                }
            }
        }
        if (first)
            std::rethrow_exception(first);
    }
};
