/*
 * Stores an integer and calls Notify on every Set, changed or not.
 */
#include "GNState.h"

void GNState::Set(int32_t value)
{
    mValue = value;
    Notify();
}
