#pragma once
#include <cstdint>

class GString;

// The affine map x' = a*x + c*y + tx, y' = b*x + d*y + ty (a row vector
// times the matrix). The integer forms only carry the six elements for the
// transforms of integer points, sizes and rectangles; the double form below
// has the matrix operations.
template <class T>
class GMatrixBase {
public:
    GMatrixBase() : mA(1), mB(0), mC(0), mD(1), mTX(0), mTY(0) {}
    GMatrixBase(T a, T b, T c, T d, T tx, T ty) : mA(a), mB(b), mC(c), mD(d), mTX(tx), mTY(ty) {}

    T GetA() const { return mA; }
    T GetB() const { return mB; }
    T GetC() const { return mC; }
    T GetD() const { return mD; }
    T GetTX() const { return mTX; }
    T GetTY() const { return mTY; }

private:
    T mA, mB, mC, mD, mTX, mTY;
};

template <>
class GMatrixBase<double> {
public:
    // Kinds for the constructors and Set forms that build a matrix from one
    // or two numbers.
    enum Kind { cTranslation = 1, cScaling = 2, cRotation = 3 };

    // The identity.
    GMatrixBase() { SetIdentity(); }
    GMatrixBase(double a, double b, double c, double d, double tx, double ty) { Set(a, b, c, d, tx, ty); }
    // The identity, then kind 1 translates by (first, second) and kind 2
    // scales by them; other kinds leave the identity.
    GMatrixBase(int kind, double first, double second) { Set(kind, first, second); }
    // The identity, then kind 1 translates by (v, v), kind 2 scales by v and
    // kind 3 rotates by v degrees.
    GMatrixBase(int kind, double v) { Set(kind, v); }
    // The text form "a b c d tx ty"; an empty text gives the identity and a
    // value not read is 0.
    explicit GMatrixBase(const GString& text);

    void Set(const GMatrixBase& other) { *this = other; }
    void Set(double a, double b, double c, double d, double tx, double ty);
    void Set(int kind, double first, double second);
    void Set(int kind, double v);

    double GetA() const { return mA; }
    double GetB() const { return mB; }
    double GetC() const { return mC; }
    double GetD() const { return mD; }
    double GetTX() const { return mTX; }
    double GetTY() const { return mTY; }
    void SetA(double v) { mA = v; }
    void SetB(double v) { mB = v; }
    void SetC(double v) { mC = v; }
    void SetD(double v) { mD = v; }
    void SetTX(double v) { mTX = v; }
    void SetTY(double v) { mTY = v; }

    // this = this x m: this map first, then m.
    void PostConcat(const GMatrixBase& m);
    // this = m x this: m first, then this map.
    void PreConcat(const GMatrixBase& m);

    bool CanInvert() const;
    // A matrix that cannot be inverted becomes the identity (CanInvert tells
    // beforehand).
    void Invert();
    GMatrixBase GetInverse() const;

    // The six elements pairwise equal under the current tolerance.
    bool operator==(const GMatrixBase& other) const;
    bool operator!=(const GMatrixBase& other) const { return !(*this == other); }

    // "a b c d tx ty", each written with "%.15g".
    void ToString(GString& text) const;

private:
    void SetIdentity();

    double mA, mB, mC, mD, mTX, mTY;
};
