#pragma once
#include "GUserMessage.h"

// The kit's user-message service, which the kit's start installs while no
// other service has been installed.
//
// Completed by the kit's user messages (message boxes, alerts and file
// choosers): until then every message gives the base's answers, as a user
// who declines.
class GQUIUserMessage : public GUserMessage {
public:
    GQUIUserMessage();

protected:
    ~GQUIUserMessage() override;
};
