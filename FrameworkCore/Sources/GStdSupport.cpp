#include "GStdSupport.h"

std::string GStdSupport::ToStdString(const GBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetPtr()), size_t(buffer.GetLength()));
}

GBuffer GStdSupport::ToGBuffer(const std::string& text)
{
    return GBuffer(reinterpret_cast<const unsigned char*>(text.data()), int32_t(text.size()));
}
