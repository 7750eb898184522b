// The search-text splitter over arbitrary UTF-8 text: it ends, and every part
// it gives is non-empty and occurs in the text.
#include <cstdlib>

#include "FuzzSupport.h"
#include "SearchWidgetBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (const QString& part : splitSearchString(text))
        if (part.isEmpty() || !text.contains(part))
            std::abort();
    return 0;
}
