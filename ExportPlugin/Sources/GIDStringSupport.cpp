/*
 * Converts between the framework's GString and the host's PMString and file types. ToGString reads
 * the host's UTF-16 units, ToPMString goes through UTF-8, and ToIDFile builds a host file from a
 * path's native text by way of ToPMString.
 */
#include "GIDStringSupport.h"

#include "GBuffer.h"
#include "GPathName.h"
#include "GString.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "IDFile.h"
#include "IPMStream.h"
#include "PMString.h"
#include "StreamUtil.h"

void GIDStringSupport::ToGString(const PMString& from, GString& to)
{
    int32_t count = 0;
    const char16_t* units = from.GrabUTF16Buffer(&count);
    count = from.NumUTF16TextChars();
    // Two bytes per UTF-16 unit: 5 units give 10 bytes.
    to.Set(reinterpret_cast<const unsigned char*>(units), count * 2,
           GUnicodeEncoding::GetInstance(), false);
}

void GIDStringSupport::ToPMString(const GString& from, PMString& to)
{
    GBuffer bytes;
    from.GetBuffer(bytes, GUTF8Encoding::GetInstance());
    // The host reads up to a zero byte; the buffer keeps one after the data.
    char* text = reinterpret_cast<char*>(bytes.GetWritePtr());
    to = text;
    IPMStream* stream = StreamUtil::CreatePointerStreamWrite(text, bytes.GetLength());
    if (stream != nullptr) {
        to.ReadPlatformWriteUnicode(stream, PMString::kEncodingUTF8);
        stream->Release();
    }
    to.SetTranslatable(kFalse);
}

IDFile GIDStringSupport::ToIDFile(const GPathName& path)
{
    PMString native;
    // Uses the native form of the path, not the cross-platform one.
    ToPMString(path.GetNativePathString(), native);
    return IDFile(native);
}
