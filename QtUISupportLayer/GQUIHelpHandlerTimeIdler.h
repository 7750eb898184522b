#pragma once
#include <cstdint>

#include "GEmptyMessage.h"
#include "GReceiver.h"

// Calls one function at every idle signal (100) while it lives.
class GQUIHelpHandlerTimeIdler : public GReceiver<GEmptyMessage> {
public:
    using Callback = void (*)();

    explicit GQUIHelpHandlerTimeIdler(Callback callback);
    ~GQUIHelpHandlerTimeIdler() override;

    // The callback may delete this idler.
    void Receive(int32_t id, const GEmptyMessage& message) override;

private:
    Callback mCallback;
};
