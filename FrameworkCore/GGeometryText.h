#pragma once
#include <cstdint>

#include "GString.h"

// The pieces the text forms of the geometry values and screen colours are
// made of. Numbers are ASCII whatever the process locale: the C formats
// named here run under the "C" locale of the calling thread only.
class GGeometryText {
public:
    // Reads up to count reals from the text taken to ASCII as the C format
    // "%lf %lf ..." would; returns how many were read. Values not read keep
    // what the caller put there.
    static int32_t ReadReals(const GString& text, double* values, int32_t count);
    // The parts (ASCII strings) joined by one blank, as an ASCII string.
    static GString Join(const GString* parts, int32_t count);
    // The values written with the C format (one conversion per value, for
    // example "%1.9g"), joined by one blank; infinities and NaN as the C
    // library writes them.
    static GString FormatReals(const double* values, int32_t count, const char* format);
};
