#include "GHexSupport.h"

#include "GBuffer.h"
#include "GHexDecode.h"
#include "GHexEncode.h"
#include "GMemoryInStream.h"
#include "GStreamSupport.h"

bool IsHexNum(char c)
{
    return HexToInt(c) >= 0;
}

int32_t HexToInt(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char IntToHex(int32_t v)
{
    v &= 0x0F;
    return char(v < 10 ? '0' + v : 'a' + v - 10);
}

void GHexSupport::SetToHexBuffer(const GBuffer& data, GBuffer& out)
{
    GMemoryInStream source(data);
    GHexEncode encoder(source, false);
    GStreamSupport::GetContent(encoder, out);
}

void GHexSupport::SetFromHexBuffer(const GBuffer& hex, GBuffer& out)
{
    GMemoryInStream source(hex);
    GHexDecode decoder(source);
    GStreamSupport::GetContent(decoder, out);
}
