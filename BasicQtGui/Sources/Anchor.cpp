/*
 * Anchors place one coordinate: update writes the target anchor's current value (0 without a
 * target) plus a distance, taken from setOffset or the bound size, either in pixels or as a
 * fraction of the span.
 */
#include "Anchor.h"

#include <cmath>

namespace {

// So 12 or -3 count as pixels, while 0.5 with span 200 lands 100 pixels past the base.
bool IsPixels(float distance)
{
    return distance > 1 || distance < -1;
}

}  // namespace

void Anchor::bindOutput(float* coordinate)
{
    output = coordinate;
    offset = *coordinate;
}

void Anchor::setOffset(float distance)
{
    absolute = IsPixels(distance);
    value = offset;
    offset = distance;
}

void Anchor::bindSize(float* size)
{
    absolute = IsPixels(*size);
    sizeRef = size;
    offset = *size;
    value = absolute ? *size : *size * scale;
}

bool Anchor::measuresBackward() const
{
    return std::signbit(offset);
}

void Anchor::update(int span)
{
    if (span != 0)
        scale = float(span);
    const float base = target ? target->currentValue() : 0.0f;
    float distance = offset;
    if (sizeRef) {
        distance = *sizeRef;
        if (target && target->measuresBackward())
            distance = -distance;
    }
    *output = absolute ? base + distance : base + scale * distance;
}
