#pragma once
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

// "MacRomanEncoding": the Mac OS Roman character set as PDF defines it.
class GMacRomanEncoding : public GSimpleEncoding {
public:
    GMacRomanEncoding();

    static GMacRomanEncoding* GetInstance();
    static void SetInstance(GMacRomanEncoding* encoding);

    static const GBuffer sMacRomanDescription;

private:
    static GSharedObject<GMacRomanEncoding> sMacRomanEncoding;
};
