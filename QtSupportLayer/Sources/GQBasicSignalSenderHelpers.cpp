/*
 * Drives the framework's idle and repeater signals from Qt timers. Each helper connects its
 * timer's timeout to Execute, which hands its own recursion counter and the matching GBasicSignals
 * send to SendOnce. The lock on that counter skips a timeout that arrives while an earlier send is
 * still running. The Start functions delete and replace the single kept sender of their kind, and
 * the Stop functions delete it and clear the pointer.
 */
#include "GQBasicSignalSenderHelpers.h"

#include "GBasicSignals.h"
#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GRecursionLock.h"
#include "GString.h"

namespace {

// The running senders; used from the event loop's thread only.
GQIdleSenderHelper* sIdleSender = nullptr;
GQRepeaterSenderHelper* sRepeaterSender = nullptr;

// Sends unless a send of the same sender is still running. No exception
// leaves the slot: a receiver's failure goes to the framework's reporting.
void SendOnce(int32_t& recursionCounter, void (*send)())
{
    // The lock is held until return, so a nested Execute on the same counter finds it closed and
    // sends nothing.
    GRecursionLock lock(recursionCounter);
    if (lock.IsClosed())
        return;
    try {
        send();
    } catch (...) {
        // The handler itself may throw; this second catch keeps any exception from escaping into
        // Qt's event loop.
        try {
            GDefaultExceptionHandler().Handle();
        } catch (...) {
            GErrorReporter::GetInstance()->Report(
                GString("An exception escaped a receiver of the framework's timer signals."));
        }
    }
}

int Milliseconds(double seconds)
{
    // Truncates towards zero: 1.9999 gives 1999 and 0.0005 gives 0, a Qt timer that fires whenever
    // the loop is idle.
    return int(seconds * 1000);
}

}  // namespace

GQIdleSenderHelper::GQIdleSenderHelper(double seconds)
{
    connect(&mTimer, SIGNAL(timeout()), this, SLOT(Execute()));
    mTimer.start(Milliseconds(seconds));
}

GQIdleSenderHelper::~GQIdleSenderHelper()
{
    mTimer.stop();
}

void GQIdleSenderHelper::Execute()
{
    SendOnce(mRecursionCounter, &GBasicSignals::DevoteTimeToIdlers);
}

GQRepeaterSenderHelper::GQRepeaterSenderHelper(double seconds)
{
    connect(&mTimer, SIGNAL(timeout()), this, SLOT(Execute()));
    mTimer.start(Milliseconds(seconds));
}

GQRepeaterSenderHelper::~GQRepeaterSenderHelper()
{
    mTimer.stop();
}

void GQRepeaterSenderHelper::Execute()
{
    SendOnce(mRecursionCounter, &GBasicSignals::DevoteTimeToRepeaters);
}

GQIdleSenderHelper* StartIdleSenderHelper(double seconds)
{
    // Stopping first keeps at most one sender of each kind alive.
    StopIdleSenderHelper();
    sIdleSender = new GQIdleSenderHelper(seconds);
    return sIdleSender;
}

GQRepeaterSenderHelper* StartRepeaterSenderHelper(double seconds)
{
    StopRepeaterSenderHelper();
    sRepeaterSender = new GQRepeaterSenderHelper(seconds);
    return sRepeaterSender;
}

void StopIdleSenderHelper()
{
    delete sIdleSender;
    // Clearing the pointer makes a later Stop delete a null pointer, which does nothing.
    sIdleSender = nullptr;
}

void StopRepeaterSenderHelper()
{
    delete sRepeaterSender;
    sRepeaterSender = nullptr;
}

void StopSenderHelpers()
{
    StopIdleSenderHelper();
    StopRepeaterSenderHelper();
}
