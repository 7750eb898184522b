#include "GStreamSupport.h"

#include <algorithm>

#include "GStreamTypeDetector.h"

GTypeEnums::Types GStreamSupport::GetStreamType(GInStream& stream)
{
    return GStreamTypeDetector(stream).Detect();
}

bool GStreamSupport::StreamIsOfType(GInStream& stream, GTypeEnums::Types kind)
{
    return GStreamTypeDetector(stream).IsOfType(kind);
}

bool GStreamSupport::StreamIsOpenTypeEmbeddable(GInStream& stream, int32_t& length)
{
    GStreamTypeDetector detector(stream);
    length = int32_t(std::min<int64_t>(detector.Length(), INT32_MAX));
    return detector.IsOpenTypeEmbeddable();
}
