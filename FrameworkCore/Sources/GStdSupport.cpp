/*
 * Converts between std::string and the framework's buffers and strings by copying raw bytes, with
 * no change of encoding on the way in. Strings built from std::string take the given encoding and
 * ask for normalisation. GString output is first converted to the requested encoding.
 */
#include "GStdSupport.h"

namespace {

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string GStdSupport::ToStdString(const GBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

GBuffer GStdSupport::ToGBuffer(const std::string& text)
{
    return GBuffer(Bytes(text), int32_t(text.size()));
}

GString GStdSupport::ToGString(const std::string& text, const GEncoding* encoding)
{
    return GString(Bytes(text), int32_t(text.size()), encoding, true);
}

void GStdSupport::ToGString(const std::string& text, const GEncoding* encoding, GString& out)
{
    out.Set(Bytes(text), int32_t(text.size()), encoding, true);
}

std::string GStdSupport::ToStdString(const GString& text, const GEncoding* encoding)
{
    return ToStdString(text.GetBuffer(encoding));
}
