/*
 * Stores a boolean and calls Notify only when Set actually changes the value.
 */
#include "GSimpleBoolState.h"

void GSimpleBoolState::Set(bool value)
{
    if (value == mValue)
        return;
    mValue = value;
    Notify();
}
