#pragma once

// Background work done in small steps on the repeater signal: a client
// registers with the idle-time manager (Start) and is then called in turn with
// the other clients until its ProcessIdleTime says it is done.
//
// Start, Stop and destruction do nothing while no manager exists (before the
// core layer starts or after it shut down).
class GIdleTimeClient {
public:
    virtual ~GIdleTimeClient();

    // One step of the work; true while the client wants to be called again.
    virtual bool ProcessIdleTime() = 0;

    void Start();
    void Stop();

protected:
    GIdleTimeClient() = default;
    GIdleTimeClient(const GIdleTimeClient&) = default;
    GIdleTimeClient& operator=(const GIdleTimeClient&) = default;
};
