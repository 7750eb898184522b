#pragma once
#include "GProgressCenter.h"
#include "GTimer.h"

// A progress centre that counts nothing: at the end of each step of work
// (Stop) it nudges its progressor with ForceValue(1), at most every 0.05 s,
// so that an undetermined display keeps moving while the work goes on. It
// offers no cancellation. Install it with GProgressCenter::SetInstance.
class GQUIUndetermentProgressCenter : public GProgressCenter {
public:
    GQUIUndetermentProgressCenter();
    // The same on the given clock (seconds), so that tests can move time.
    explicit GQUIUndetermentProgressCenter(GTimer::Clock clock);

    // Only checks for cancellation, which never comes.
    void Start(double share) override;
    void Stop() override;
    void ThrowIfAborted() override;

protected:
    ~GQUIUndetermentProgressCenter() override;

private:
    static constexpr double cPulseInterval = 0.05;

    GTimer mTimer;
};
