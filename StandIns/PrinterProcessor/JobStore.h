#pragma once
#include <cstdint>
#include <string>

class GBuffer;

// The folder into which the stand-in printer processor puts what it
// receives: one file per message, <sequence>-<message id>-<sender id>.job,
// holding the payload bytes as they came. Each file is written under a
// temporary name first and renamed when whole, so that a reader never sees a
// part of a job.
class JobStore {
public:
    explicit JobStore(std::string folder) : mFolder(std::move(folder)) {}

    // The name of the stored file; raises std::runtime_error when it cannot
    // be written.
    std::string Store(int32_t messageID, int32_t senderProcessID, const GBuffer& data);

private:
    std::string mFolder;
    int32_t mSequence = 0;
};
