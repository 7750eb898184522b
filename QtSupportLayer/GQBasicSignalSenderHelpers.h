#pragma once
#include "GQIdleSenderHelper.h"
#include "GQRepeaterSenderHelper.h"

// The one running sender of each kind. Nothing in the system starts them: an
// application that runs a Qt event loop does, on that loop's thread.

// Destroys the running sender of the kind, makes a new one with the interval
// in seconds, keeps it as the running one and returns it.
GQIdleSenderHelper* StartIdleSenderHelper(double seconds);
GQRepeaterSenderHelper* StartRepeaterSenderHelper(double seconds);

// Destroy the running sender of the kind, if any, and forget it.
void StopIdleSenderHelper();
void StopRepeaterSenderHelper();
// Both, idle first.
void StopSenderHelpers();
