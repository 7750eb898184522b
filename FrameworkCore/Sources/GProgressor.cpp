/*
 * Holds a progress maximum, value and text, and calls the matching Self hook only when a setter
 * changes something. ForceValue always stores and notifies, even when moving back.
 */
#include "GProgressor.h"

void GProgressor::SetMaximum(int32_t maximum)
{
    if (maximum == mMaximum)
        return;
    mMaximum = maximum;
    MaximumChangedSelf();
}

void GProgressor::SetValue(int32_t value)
{
    // The value only moves forward: 5 then 3 keeps 5 and fires no hook.
    if (value <= mValue)
        return;
    mValue = value;
    ValueChangedSelf();
}

void GProgressor::ForceValue(int32_t value)
{
    mValue = value;
    ValueChangedSelf();
}

void GProgressor::SetToMaximum()
{
    if (mValue >= mMaximum)
        return;
    mValue = mMaximum;
    ValueChangedSelf();
}

void GProgressor::SetText(const GString& text)
{
    if (text == mText)
        return;
    mText = text;
    SetTextSelf();
}
