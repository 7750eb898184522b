/*
 * Converts points with int16, int32 and double coordinates to and from text. Two reals are read
 * and converted through the geometry traits. Writing joins both coordinates at high precision.
 */
#include "GPointBase.h"

#include "GGeometryText.h"
#include "GString.h"

template <class T>
GPointBase<T>::GPointBase(const GString& text) : mX(0), mY(0)
{
    double values[2] = {0, 0};
    GGeometryText::ReadReals(text, values, 2);
    mX = Traits::FromDouble(values[0]);
    mY = Traits::FromDouble(values[1]);
}

template <class T>
void GPointBase<T>::ToString(GString& text) const
{
    GString parts[2];
    parts[0].SetWithHighPrecision(Traits::ToDouble(mX));
    parts[1].SetWithHighPrecision(Traits::ToDouble(mY));
    text = GGeometryText::Join(parts, 2);
}

// Explicit instantiations, because the template bodies are defined in this source.
template class GPointBase<int16_t>;
template class GPointBase<int32_t>;
template class GPointBase<double>;
