#pragma once
#include "PWinPlatformEncoding.h"

// Code page 932 under the name "ShiftJISEncoding". The factory's Shift-JIS
// encoding is a plain PWinPlatformEncoding of code page 932 (called
// "WinPlatformEncoding_CodePage932"); this class is for clients that want the
// conversions under the other name.
class PWinShiftJISEncoding : public PWinPlatformEncoding {
public:
    PWinShiftJISEncoding();

    const GBuffer& GetASCIIDescription() const override;

    static const GBuffer sShiftJISDescription;

protected:
    ~PWinShiftJISEncoding() override;
};
