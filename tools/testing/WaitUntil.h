#pragma once
#include <QElapsedTimer>
#include <QTest>

#include <functional>

// Runs the event loop until the condition holds; false when it still does
// not after the time given (a watchdog, not a speed goal).
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
