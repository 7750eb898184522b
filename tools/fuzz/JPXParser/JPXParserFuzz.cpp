// The JP2 box parser over arbitrary bytes, with a low content limit so that
// large lengths are tried cheaply. What it hands out must be readable; the
// header boxes written for the description it found must parse again, without
// an exception, to the same image header.
#include <cstdlib>

#include "FuzzSupport.h"
#include "GBuffer.h"
#include "GException.h"
#include "GJPXBoxReader.h"
#include "GJPXEncode.h"
#include "GJPXImageInfo.h"
#include "GJPXParser.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"

namespace {

void Drain(GInStream& s)
{
    GBuffer piece;
    while (s.Read(piece, 4096) > 0) {
    }
}

void RewriteAndParse(const GJPXImageInfo& info)
{
    GBuffer header;
    GMemoryOutStream out(header);
    GJPXEncode::WriteJP2Header(info, out);
    GMemoryInStream source(header);
    GSmartPtr<GInStream> code;
    GJPXParser again(source, code);
    const GJPXImageInfo& back = *again.GetImageInfo();
    if (!again.IsValid() || back.mWidth != info.mWidth || back.mHeight != info.mHeight ||
        back.mNumComponents != info.mNumComponents)
        std::abort();
    if (info.mBitsPerComponent != 0 && back.mBitsPerComponent != info.mBitsPerComponent)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSandbox();
    GJPXBoxReader::sContentLimit = 1 << 20;
    const GBuffer file(data, int32_t(size));
    GMemoryInStream source(file);
    GSmartPtr<GInStream> code;
    GSmartPtr<GJPXImageInfo> info;
    try {
        GJPXParser parser(source, code);
        if (!parser.IsValid() && !code.IsNull())
            std::abort();
        info = parser.GetImageInfo();
    } catch (const GException&) {
        return 0;
    }
    info->GetColourSpaceType();
    info->GetICCProfileData();
    if (!code.IsNull())
        Drain(*code);
    // Our own header must never throw.
    RewriteAndParse(*info);
    return 0;
}
