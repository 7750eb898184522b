/*
 * A process-wide holder of boolean preference flags. Each setter stores its flag on the single
 * instance through Store and notifies observers.
 */
#include "GQUIPreferenceBridge.h"

#include "GProcessLifetime.h"

GQUIPreferenceBridge* GQUIPreferenceBridge::GetInstance()
{
    // Observers may still detach at the end of the process.
    static GQUIPreferenceBridge* const instance = GProcessLifetime::Keep(new GQUIPreferenceBridge);
    return instance;
}

// The member pointer picks which flag to set. Observers are notified even when the value is
// unchanged.
void GQUIPreferenceBridge::Store(bool GQUIPreferenceBridge::*flag, bool on)
{
    this->*flag = on;
    Notify();
}

void GQUIPreferenceBridge::SetRGBPercent(bool on)
{
    // The setters always act on the shared instance, whatever object they are called through.
    GetInstance()->Store(&GQUIPreferenceBridge::mRGBPercent, on);
}

void GQUIPreferenceBridge::SetSecondFlag(bool on)
{
    GetInstance()->Store(&GQUIPreferenceBridge::mSecondFlag, on);
}

void GQUIPreferenceBridge::SetThirdFlag(bool on)
{
    GetInstance()->Store(&GQUIPreferenceBridge::mThirdFlag, on);
}

void GQUIPreferenceBridge::SetSizeLock(bool on)
{
    GetInstance()->Store(&GQUIPreferenceBridge::mSizeLock, on);
}
