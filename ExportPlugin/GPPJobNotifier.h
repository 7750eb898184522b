#pragma once
#include <cstdint>

class GPPJob;

// Hands one job to the printer processors: the running processes whose image
// is "VedoridUrizireriZuz.exe" (in process-snapshot order, the calling
// process left out) that listen on the printer processor's messaging
// (GPPIPCManager, which must be started). Nothing is thrown: the first
// failure ends the hand-off with what was reached so far.
class GPPJobNotifier {
public:
    enum : int32_t { cJobMessage = 145, cEmptyMessage = 146 };

    // The job stays the caller's and must outlive the notifier.
    explicit GPPJobNotifier(const GPPJob& job) : mJob(job) {}

    // Message 145 with the job's record; true when at least one printer
    // processor was sent to.
    bool Send() const;
    // Message 146 without payload; the calling process is included only when
    // asked for.
    bool SendEmpty(bool includeSelf) const;

    // The printer processor's image name.
    static const char* const cImageName;

private:
    bool SendToAll(int32_t messageID, bool includeSelf) const;

    const GPPJob& mJob;
};
