#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>

// Gives the framework its repeater time from a Qt event loop: a timer sends the
// repeater signal (101, GBasicSignals::DevoteTimeToRepeaters) at each timeout. A
// timeout that comes while the previous send still runs (from an event loop
// a receiver runs) sends nothing. Lives on the thread whose event loop runs
// it; StartRepeaterSenderHelper makes the one an application uses.
class GQRepeaterSenderHelper : public QObject {
    Q_OBJECT

public:
    // Starts the timer at seconds x 1000 milliseconds, truncated (0: whenever
    // the event loop has nothing else to do).
    explicit GQRepeaterSenderHelper(double seconds);
    ~GQRepeaterSenderHelper() override;

    // For inspection only.
    const QTimer& GetTimer() const { return mTimer; }

public slots:
    void Execute();

private:
    QTimer mTimer;
    int32_t mRecursionCounter = 1;
};
