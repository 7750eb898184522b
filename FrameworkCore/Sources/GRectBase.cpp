/*
 * Converts a rectangle to and from text of four space-separated edges in the order min x, min y,
 * max x, max y. The word NegInf stands for an infinite minimum and PosInf for an infinite maximum,
 * with Traits supplying those values and the double conversions. The template is compiled for
 * int16_t, int32_t and double.
 */
#include "GRectBase.h"

#include "GGeometryText.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GTable.h"

namespace {

const char cNegInf[] = "NegInf";
const char cPosInf[] = "PosInf";

}  // namespace

template <class T>
GRectBase<T>::GRectBase(const GString& text) : mMinX(0), mMinY(0), mMaxX(0), mMaxY(0)
{
    GTable<GString> parts;
    GStringSupport::SeparatedStringToStringTable(text, GString(" "), parts, false);
    // Text that does not split into exactly four parts leaves every edge at zero.
    if (parts.GetCount() != 4)
        return;
    T* const edges[] = {&mMinX, &mMinY, &mMaxX, &mMaxY};
    for (int32_t i = 0; i < 4; ++i) {
        const bool minimum = i < 2;
        // NegInf is recognised only in the two minimum slots and PosInf only in the two maximum
        // ones; anywhere else the word is read as a real.
        if (parts[i] == GString(minimum ? cNegInf : cPosInf))
            *edges[i] = minimum ? Traits::NegInf() : Traits::PosInf();
        else
            *edges[i] = Traits::FromDouble(parts[i].GetReal());
    }
}

template <class T>
void GRectBase<T>::ToString(GString& text) const
{
    // Fifteen significant digits, so int32 edges and most doubles are written without loss.
    const GBuffer format("%.15g");
    const T edges[] = {mMinX, mMinY, mMaxX, mMaxY};
    GString parts[4];
    for (int32_t i = 0; i < 4; ++i) {
        const bool minimum = i < 2;
        if (edges[i] == (minimum ? Traits::NegInf() : Traits::PosInf()))
            parts[i] = GString(minimum ? cNegInf : cPosInf);
        else
            parts[i].Set(Traits::ToDouble(edges[i]), format);
    }
    text = GGeometryText::Join(parts, 4);
}

template class GRectBase<int16_t>;
template class GRectBase<int32_t>;
template class GRectBase<double>;
