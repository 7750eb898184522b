#pragma once
#include "GSubject.h"

// Four display flags shared by the kit's widgets and the extra widgets, one
// instance for the process, made on first use and never deleted. Every
// setter call notifies the observers, whether the flag changed or not.
// User-interface thread only: the instance is made without a lock.
class GQUIPreferenceBridge : public GSubject {
public:
    static GQUIPreferenceBridge* GetInstance();

    // RGB entries in percent (0 to 100) when true, 0 to 255 when false.
    static void SetRGBPercent(bool on);
    static void SetSecondFlag(bool on);
    static void SetThirdFlag(bool on);
    // The width/height lock of the position grid.
    static void SetSizeLock(bool on);

    bool GetRGBPercent() const { return mRGBPercent; }
    bool GetSecondFlag() const { return mSecondFlag; }
    bool GetThirdFlag() const { return mThirdFlag; }
    bool GetSizeLock() const { return mSizeLock; }

private:
    GQUIPreferenceBridge() = default;
    void Store(bool GQUIPreferenceBridge::*flag, bool on);

    bool mRGBPercent = true;
    bool mSecondFlag = true;
    bool mThirdFlag = true;
    bool mSizeLock = true;
};
