#pragma once
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

// "StandardEncoding": the Adobe standard encoding of Type 1 fonts, by glyph name.
class GStandardEncoding : public GSimpleEncoding {
public:
    GStandardEncoding();

    static GStandardEncoding* GetInstance();
    static void SetInstance(GStandardEncoding* encoding);

    static const GBuffer sStandardDescription;

private:
    static GSharedObject<GStandardEncoding> sStandardEncoding;
};
