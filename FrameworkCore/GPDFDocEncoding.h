#pragma once
#include "GSharedObject.h"
#include "GSimpleEncoding.h"

// "PDFDocEncoding": the encoding of PDF text strings outside Unicode.
class GPDFDocEncoding : public GSimpleEncoding {
public:
    GPDFDocEncoding();

    static GPDFDocEncoding* GetInstance();
    static void SetInstance(GPDFDocEncoding* encoding);

    static const GBuffer sPDFDocDescription;

private:
    static GSharedObject<GPDFDocEncoding> sPDFDocEncoding;
};
