/*
 * Affine transform over doubles stored as a, b, c, d, tx, ty, where a point (x, y) maps to (a·x +
 * c·y + tx, b·x + d·y + ty). Matrices are built from six numbers, from a kind with its parameters,
 * or from text. They are combined by pre- or post-concatenation and inverted, falling back to
 * identity when singular. They are compared through the geometry traits and written back as text.
 */
#include "GMatrixBase.h"

#include <cmath>

#include "GGeometryText.h"
#include "GGeometryTraits.h"
#include "GString.h"

namespace {

// A determinant whose magnitude is below this counts as singular.
const double cSingular = 1e-30;
const double cDegreesToRadians = 0.017453292519943295;

}  // namespace

void GMatrixBase<double>::SetIdentity()
{
    mA = mD = 1;
    mB = mC = mTX = mTY = 0;
}

void GMatrixBase<double>::Set(double a, double b, double c, double d, double tx, double ty)
{
    mA = a;
    mB = b;
    mC = c;
    mD = d;
    mTX = tx;
    mTY = ty;
}

// Kinds other than translation and scaling, rotation included, leave the identity; rotation needs
// the one-value form.
void GMatrixBase<double>::Set(int kind, double first, double second)
{
    SetIdentity();
    if (kind == cTranslation) {
        mTX = first;
        mTY = second;
    } else if (kind == cScaling) {
        mA = first;
        mD = second;
    }
}

// Rotation takes degrees and positive angles turn +x toward +y: v = 90 gives a and d near 0, b =
// 1, c = -1, sending (1, 0) to about (0, 1).
void GMatrixBase<double>::Set(int kind, double v)
{
    SetIdentity();
    if (kind == cTranslation) {
        mTX = mTY = v;
    } else if (kind == cScaling) {
        mA = mD = v;
    } else if (kind == cRotation) {
        const double theta = v * cDegreesToRadians;
        mA = mD = std::cos(theta);
        mB = std::sin(theta);
        mC = -mB;
    }
}

// The result applies this matrix first and then m. The copy t keeps the old values while the
// fields are overwritten. Example: translation (5, 0) then scaling 2 gives tx = 5·2 = 10.
void GMatrixBase<double>::PostConcat(const GMatrixBase& m)
{
    const GMatrixBase t = *this;
    mA = t.mA * m.mA + t.mB * m.mC;
    mB = t.mA * m.mB + t.mB * m.mD;
    mC = t.mC * m.mA + t.mD * m.mC;
    mD = t.mC * m.mB + t.mD * m.mD;
    mTX = t.mTX * m.mA + t.mTY * m.mC + m.mTX;
    mTY = t.mTX * m.mB + t.mTY * m.mD + m.mTY;
}

// The result applies m first and then this matrix, the reverse order of PostConcat.
void GMatrixBase<double>::PreConcat(const GMatrixBase& m)
{
    const GMatrixBase t = *this;
    mA = m.mA * t.mA + m.mB * t.mC;
    mB = m.mA * t.mB + m.mB * t.mD;
    mC = m.mC * t.mA + m.mD * t.mC;
    mD = m.mC * t.mB + m.mD * t.mD;
    mTX = m.mTX * t.mA + m.mTY * t.mC + t.mTX;
    mTY = m.mTX * t.mB + m.mTY * t.mD + t.mTY;
}

bool GMatrixBase<double>::CanInvert() const
{
    return std::fabs(mA * mD - mB * mC) > cSingular;
}

void GMatrixBase<double>::Invert()
{
    // Off-diagonal terms need the full 2x2 inverse; a purely diagonal matrix takes the
    // element-wise path below.
    if (mB != 0 || mC != 0) {
        const double det = mA * mD - mB * mC;
        if (std::fabs(det) >= cSingular) {
            const GMatrixBase t = *this;
            mA = t.mD / det;
            mB = -t.mB / det;
            mC = -t.mC / det;
            mD = t.mA / det;
            // The new offset is the negated old offset passed through the inverted linear part.
            mTX = (t.mC * t.mTY - t.mD * t.mTX) / det;
            mTY = (t.mB * t.mTX - t.mA * t.mTY) / det;
            return;
        }
    } else if (std::fabs(mA) >= cSingular && std::fabs(mD) >= cSingular) {
        // A diagonal matrix inverts element by element.
        mTX = -mTX / mA;
        mTY = -mTY / mD;
        mA = 1 / mA;
        mD = 1 / mD;
        return;
    }
    // A singular matrix falls back to identity instead of dividing by a near-zero value. For
    // example, scaling by (0, 2) has mA = 0 and ends here.
    SetIdentity();
}

GMatrixBase<double> GMatrixBase<double>::GetInverse() const
{
    GMatrixBase inverse = *this;
    inverse.Invert();
    return inverse;
}

bool GMatrixBase<double>::operator==(const GMatrixBase& other) const
{
    using Traits = GGeometryTraits<double>;
    return Traits::Equal(mA, other.mA) && Traits::Equal(mB, other.mB) && Traits::Equal(mC, other.mC) &&
           Traits::Equal(mD, other.mD) && Traits::Equal(mTX, other.mTX) && Traits::Equal(mTY, other.mTY);
}

// Empty text gives identity. Any slot that ReadReals does not fill stays 0.
GMatrixBase<double>::GMatrixBase(const GString& text)
{
    SetIdentity();
    if (text.IsEmpty())
        return;
    double values[6] = {0, 0, 0, 0, 0, 0};
    GGeometryText::ReadReals(text, values, 6);
    Set(values[0], values[1], values[2], values[3], values[4], values[5]);
}

void GMatrixBase<double>::ToString(GString& text) const
{
    // Fifteen significant digits keep the text close to the stored doubles when it is read back.
    const GBuffer format("%.15g");
    const double values[] = {mA, mB, mC, mD, mTX, mTY};
    GString parts[6];
    for (int32_t i = 0; i < 6; ++i)
        parts[i].Set(values[i], format);
    text = GGeometryText::Join(parts, 6);
}
