#pragma once
#include <ostream>

#include "GPPIPCReceiver.h"

class JobStore;

// Receives the export's job (145) and the empty notice (146) and stores each
// in the job folder. Its log names message ids, senders, lengths and files,
// never the payload: a job names a user's files.
class JobReceiver : public GPPIPCReceiver {
public:
    enum { cJobMessage = 145, cNoticeMessage = 146 };

    JobReceiver(JobStore& store, std::ostream& log) : mStore(store), mLog(log) {}

    void ReceiveMessage(const GIPCMessage& message) override;

private:
    JobStore& mStore;
    std::ostream& mLog;
};
