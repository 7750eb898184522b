#include "GStreamSupport.h"

#include <algorithm>

#include "GStringPool.h"
#include "GStreamTypeDetector.h"

namespace {

// The kinds' display texts are the file-type texts from 7201 on; no built-in
// table has 7100, the id every other value (XML included) gets.
enum : int32_t { cFirstKindText = 7201, cOtherKindText = 7100 };

}  // namespace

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

const GString& GStreamSupport::StreamTypeToGString(GTypeEnums::Types kind)
{
    const bool named = kind >= GTypeEnums::cNotImplemented && kind <= GTypeEnums::cFontMetrics;
    return GStringPool::GetString(named ? cFirstKindText + int32_t(kind) : int32_t(cOtherKindText));
}
