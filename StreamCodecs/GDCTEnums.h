#pragma once
#include <cstdint>

// The colour-transform choice of the DCT (JPEG) filters.
struct GDCTEnums {
    // A fixed type: values outside the three are representable, and refused.
    enum ColorTransform : int32_t {
        // As eTransform for three components, else as eNoTransform.
        eDefaultTransform = -1,
        // Component values pass unchanged.
        eNoTransform = 0,
        // Three components are YCbCr in the JPEG data and RGB outside; four are
        // YCCK inside and CMYK outside; other counts pass unchanged.
        eTransform = 1,
    };
};
