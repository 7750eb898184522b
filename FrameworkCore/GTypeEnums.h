#pragma once
#include <cstdint>

// The kinds of content GStreamSupport recognises from a stream's first bytes.
// Only the numbers are fixed: files and tables store them.
class GTypeEnums {
public:
    // Any 32-bit value converts; those beyond 22 name no kind.
    enum Types : int32_t {
        cNotImplemented = 0,  // no kind recognised
        cEmpty = 1,
        cPDF = 2,
        cPostScript = 3,
        cEPS = 4,
        cJPEG = 5,
        cGIF = 6,
        cTIFF = 7,
        cBitmap = 8,
        cCMap = 9,
        cMMType1 = 10,
        cWinType1 = 11,  // Type 1 whose first byte is 0x80
        cPSType1 = 12,
        cOpenTypeCFF = 13,
        cTrueType = 14,
        cOpenTypeCFFTrueType = 15,  // both kinds of outlines
        cTrueTypeCollection = 16,
        cType1MacSFNT = 17,  // "typ1"
        cTrueTypeMac = 18,   // "true"
        cMacResourceFork = 19,
        cICCProfile = 20,
        cFontMetrics = 21,
        cXML = 22
    };
};
