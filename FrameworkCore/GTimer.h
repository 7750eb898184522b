#pragma once

// A stopwatch that adds up the intervals between Start and Stop. The clock is
// the high-resolution performance counter, or the system time when the
// counter cannot be read, unless the timer is given a clock of its own.
class GTimer {
public:
    // Reads a clock in seconds: lets a caller's tests move time by hand.
    using Clock = double (*)();

    // Stopped, nothing elapsed.
    GTimer() : mStart(0), mAccumulated(0), mRunning(false), mClock(nullptr) {}
    // The same on the given clock; null means the performance counter.
    explicit GTimer(Clock clock) : mStart(0), mAccumulated(0), mRunning(false), mClock(clock) {}

    // Starts a new interval; nothing while running.
    void Start();
    // Adds the running interval to the total; nothing while stopped.
    void Stop();
    // Empties the total and starts a new interval.
    void Restart();
    // Stops and empties the total.
    void Reset();

    bool IsRunning() const { return mRunning; }
    // The total in seconds, with the running interval while running.
    double GetElapsedSeconds() const;

    bool operator==(const GTimer& other) const
    {
        return mStart == other.mStart && mAccumulated == other.mAccumulated && mRunning == other.mRunning;
    }

private:
    double GetCurrentSeconds() const;

    double mStart;
    double mAccumulated;
    bool mRunning;
    Clock mClock;
};
