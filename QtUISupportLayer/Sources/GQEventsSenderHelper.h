#pragma once
#include "GEmptyMessage.h"
#include "GReceiver.h"

// Delivers Qt's posted events on every repeater signal (101). Made by the
// kit only when it made the application itself: then no host event loop
// runs Qt's, and the host's repeater time is the only time Qt gets.
class GQEventsSenderHelper : public GReceiver<GEmptyMessage> {
public:
    // Subscribes to the repeater signal.
    GQEventsSenderHelper();

    void Receive(int32_t id, const GEmptyMessage& message) override;

    // Leaves the repeater signal before the framework's signals go away.
    void UnSubscribeRepeaters();
};
