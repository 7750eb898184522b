/*
 * Parses and prints a size as two real numbers for int16_t, int32_t and double sizes, converting
 * through double via Traits; both values start at 0 before ReadReals fills them.
 */
#include "GSizeBase.h"

#include "GGeometryText.h"
#include "GString.h"

template <class T>
GSizeBase<T>::GSizeBase(const GString& text) : mWidth(0), mHeight(0)
{
    double values[2] = {0, 0};
    GGeometryText::ReadReals(text, values, 2);
    mWidth = Traits::FromDouble(values[0]);
    mHeight = Traits::FromDouble(values[1]);
}

template <class T>
void GSizeBase<T>::ToString(GString& text) const
{
    GString parts[2];
    parts[0].SetWithHighPrecision(Traits::ToDouble(mWidth));
    parts[1].SetWithHighPrecision(Traits::ToDouble(mHeight));
    text = GGeometryText::Join(parts, 2);
}

template class GSizeBase<int16_t>;
template class GSizeBase<int32_t>;
template class GSizeBase<double>;
