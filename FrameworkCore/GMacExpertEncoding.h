#pragma once
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

// "MacExpertEncoding": the expert character set of Type 1 fonts (small capitals, old-style figures, fractions).
class GMacExpertEncoding : public GSimpleEncoding {
public:
    GMacExpertEncoding();

    static GMacExpertEncoding* GetInstance();
    static void SetInstance(GMacExpertEncoding* encoding);

    static const GBuffer sMacExpertDescription;

private:
    static GSharedObject<GMacExpertEncoding> sMacExpertEncoding;
};
