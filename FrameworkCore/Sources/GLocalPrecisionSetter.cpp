/*
 * Swaps in a new shared tolerance and precision kind for the lifetime of the object and restores
 * the saved pair on destruction, so nested setters must end in reverse order.
 */
#include "GLocalPrecisionSetter.h"

// Constant-initialised, so valid before any namespace-scope constructor runs.
double GLocalPrecisionSetter::sReal_Epsilon = 1.6e-05;
GLocalPrecisionSetter::Precision GLocalPrecisionSetter::sPrecision = GLocalPrecisionSetter::cAbsolute;

// The kind defaults to absolute.
GLocalPrecisionSetter::GLocalPrecisionSetter(double tolerance) : GLocalPrecisionSetter(tolerance, cAbsolute) {}

GLocalPrecisionSetter::GLocalPrecisionSetter(double tolerance, Precision kind)
    : mSavedEpsilon(sReal_Epsilon), mSavedPrecision(sPrecision)
{
    sReal_Epsilon = tolerance;
    sPrecision = kind;
}

GLocalPrecisionSetter::~GLocalPrecisionSetter()
{
    sReal_Epsilon = mSavedEpsilon;
    sPrecision = mSavedPrecision;
}
