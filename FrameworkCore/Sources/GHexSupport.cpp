#include "GHexSupport.h"

#include "GBuffer.h"
#include "GBufferSupport.h"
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

void GHexSupport::SetFromHexArray(const unsigned char* digits, int32_t n, GBuffer& out)
{
    out.Clear();
    unsigned char previous = 0;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        const unsigned char byte =
            static_cast<unsigned char>(HexToInt(char(digits[i])) * 16 + HexToInt(char(digits[i + 1])));
        // The escape is told by the byte decoded before, whatever was stored
        // for it.
        const bool escaped = i > 0 && GBufferSupport::IsBackSlashCharacter(previous);
        if (escaped && byte == 'n') {
            out.SetLength(out.GetLength() - 1);
            if (GBufferSupport::sLineEndingNeedsCR)
                out += static_cast<unsigned char>('\r');
            if (GBufferSupport::sLineEndingNeedsLF)
                out += static_cast<unsigned char>('\n');
        } else if (escaped && byte == 't') {
            out.SetLength(out.GetLength() - 1);
            out += static_cast<unsigned char>('\t');
        } else {
            out += byte;
        }
        previous = byte;
    }
}
