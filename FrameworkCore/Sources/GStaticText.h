#pragma once
#include "GBuffer.h"

// A buffer that borrows a static text: names built at load then take no
// memory from the allocator.
inline GBuffer GStaticText(const char* text)
{
    GBuffer buffer;
    buffer.SetFromStatic(text);
    return buffer;
}
