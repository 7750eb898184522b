// Text in any encoding as UTF-16.
#include "GBufferSupport.h"
#include "GString.h"
#include "GUnicodeEncoding.h"

// The text is decoded from the given encoding into a GString and then re-encoded as UTF-16.
GBuffer GBufferSupport::GetUnicodeBuffer(const char* text, const GEncoding* encoding)
{
    return GString(text, encoding, true).GetBuffer(GUnicodeEncoding::GetInstance());
}

// This does the same as the overload above, but reads the bytes from a GBuffer.
GBuffer GBufferSupport::GetUnicodeBuffer(const GBuffer& text, const GEncoding* encoding)
{
    return GString(text, encoding, true).GetBuffer(GUnicodeEncoding::GetInstance());
}
