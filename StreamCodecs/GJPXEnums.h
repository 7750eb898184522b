#pragma once
#include <cstdint>

// Values shared by the JPEG 2000 classes.
class GJPXEnums {
public:
    // The colour space of an image: the JP2 EnumCS codes, 0 for an ICC
    // profile and -1 for none.
    enum ColourSpace : int32_t {
        eNoColourSpace = -1,
        eICCProfile = 0,
        eCMYK = 12,
        eCIELab = 14,
        esRGB = 16,
        eGreyscale = 17
    };
};
