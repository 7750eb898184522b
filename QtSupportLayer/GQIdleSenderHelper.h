#pragma once
#include <QObject>
#include <QTimer>

#include <cstdint>

// Gives the framework its idle time from a Qt event loop: a timer sends the
// idle signal (100, GBasicSignals::DevoteTimeToIdlers) at each timeout. A
// timeout that comes while the previous send still runs (from an event loop
// a receiver runs) sends nothing. Lives on the thread whose event loop runs
// it; StartIdleSenderHelper makes the one an application uses.
class GQIdleSenderHelper : public QObject {
    Q_OBJECT

public:
    // Starts the timer at seconds x 1000 milliseconds, truncated (0: whenever
    // the event loop has nothing else to do).
    explicit GQIdleSenderHelper(double seconds);
    ~GQIdleSenderHelper() override;

    // For inspection only.
    const QTimer& GetTimer() const { return mTimer; }

public slots:
    void Execute();

private:
    QTimer mTimer;
    int32_t mRecursionCounter = 1;
};
