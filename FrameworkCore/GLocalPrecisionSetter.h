#pragma once
#include <cstdint>

// The process-wide tolerance under which reals compare equal, and its kind.
// An object of this class changes both for its lifetime and restores the
// pair it found, so setters nest as scopes do. The pair is a plain static
// without a lock: a setter changes it for every thread.
class GLocalPrecisionSetter {
public:
    // Absolute compares the difference with the tolerance only; any other
    // kind also accepts a relative difference within the tolerance.
    enum Precision : int32_t { cAbsolute = 0, cRelative = 1 };

    static double sReal_Epsilon;
    static Precision sPrecision;

    // Sets the tolerance and the absolute kind.
    explicit GLocalPrecisionSetter(double tolerance);
    GLocalPrecisionSetter(double tolerance, Precision kind);
    ~GLocalPrecisionSetter();
    GLocalPrecisionSetter(const GLocalPrecisionSetter&) = delete;
    GLocalPrecisionSetter& operator=(const GLocalPrecisionSetter&) = delete;

    static double GetPrecision() { return sReal_Epsilon; }
    static Precision GetPrecisionType() { return sPrecision; }

private:
    double mSavedEpsilon;
    Precision mSavedPrecision;
};
