#pragma once
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

// "WinAnsiEncoding": Windows code page 1252 as PDF defines it; the bytes it leaves undefined are bullets.
class GWinAnsiEncoding : public GSimpleEncoding {
public:
    GWinAnsiEncoding();

    static GWinAnsiEncoding* GetInstance();
    static void SetInstance(GWinAnsiEncoding* encoding);

    static const GBuffer sWinAnsiDescription;

private:
    static GSharedObject<GWinAnsiEncoding> sWinAnsiEncoding;
};
