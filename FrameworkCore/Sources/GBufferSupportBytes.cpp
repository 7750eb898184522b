// Byte order, trimming and bit copies.
#include <algorithm>
#include <cstring>

#include "GBufferSupport.h"
#include "GStringSupport.h"
#include "PSystem.h"

namespace {

enum : char16_t { cEscape = 27 };

bool MachineIsLittleEndian()
{
    // A machine byte order of 0 is read as little-endian, and both Swap methods below rely on that
    // reading.
    return PSystem::GetMachineByteOrder() == 0;
}

// Lengthens buf to n bytes, the new ones zero.
void GrowWithZeroes(GBuffer& buf, int32_t n)
{
    const int32_t old = buf.GetLength();
    // Only the bytes past the old length are zeroed, so existing data stays as it was, and an n no
    // larger than the current length changes nothing.
    if (n <= old)
        return;
    buf.SetLength(n);
    std::memset(buf.GetWritePtr() + old, 0, size_t(n - old));
}

}  // namespace

void GBufferSupport::SwapUnicodeBytes(GBuffer& text)
{
    // An odd last byte is not part of any unit and is left in place; for example, 5 bytes give 2
    // units and byte 4 is untouched.
    const int32_t units = text.GetLength() / 2;
    if (units == 0)
        return;
    unsigned char* p = text.GetWritePtr();
    for (int32_t i = 0; i < units; ++i)
        std::swap(p[2 * i], p[2 * i + 1]);
}

void GBufferSupport::SwapBigEndian(GBuffer& text)
{
    // Swapping happens only on a little-endian machine, so machine-order units and big-endian
    // units trade places; on a big-endian machine the text is left as it is.
    if (MachineIsLittleEndian())
        SwapUnicodeBytes(text);
}

void GBufferSupport::SwapLittleEndian(GBuffer& text)
{
    if (!MachineIsLittleEndian())
        SwapUnicodeBytes(text);
}

void GBufferSupport::RemoveUnicodeLanguageTags(GBuffer& text)
{
    const int32_t units = text.GetLength() / 2;
    int32_t start = -1;
    // Removes only the first span that runs from one escape unit (27) through the next, both
    // included. For example, escapes at units 3 and 7 remove bytes 6 through 15. A lone escape
    // with no partner leaves the text unchanged, and any later spans are kept.
    for (int32_t i = 0; i < units; ++i) {
        if (text.GetWordAt(i) != cEscape)
            continue;
        if (start < 0) {
            start = i;
        } else {
            text.Remove(2 * start, 2 * (i - start + 1));
            return;
        }
    }
}

GBuffer& GBufferSupport::StripTrailingZeroes(GBuffer& text, bool units16)
{
    if (units16) {
        // Whole zero units are dropped, so a zero byte inside a nonzero unit stays. SetLength(2 *
        // units) also discards an odd last byte; for example, 5 bytes with a nonzero last unit
        // become 4.
        int32_t units = text.GetLength() / 2;
        while (units > 0 && text.GetWordAt(units - 1) == 0)
            --units;
        text.SetLength(2 * units);
    } else {
        int32_t n = text.GetLength();
        while (n > 0 && static_cast<const GBuffer&>(text)[n - 1] == 0)
            --n;
        text.SetLength(n);
    }
    return text;
}

GBuffer& GBufferSupport::StripLeadingWhiteSpace(GBuffer& text)
{
    const int32_t n = text.GetLength();
    int32_t i = 0;
    // All leading white-space bytes are found first and then removed in a single Remove call.
    while (i < n && GStringSupport::IsWhiteSpace(static_cast<const GBuffer&>(text)[i]))
        ++i;
    if (i > 0)
        text.Remove(0, i);
    return text;
}

GBuffer& GBufferSupport::StripTrailingWhiteSpace(GBuffer& text)
{
    int32_t n = text.GetLength();
    while (n > 0 && GStringSupport::IsWhiteSpace(static_cast<const GBuffer&>(text)[n - 1]))
        --n;
    text.SetLength(n);
    return text;
}

const unsigned char* GBufferSupport::ConvertToPString(GBuffer& text)
{
    // The length is capped at 255 so it fits in the one prefix byte, which is inserted in front;
    // for example, 300 bytes become the count 255 followed by the first 255 bytes, 256 bytes in
    // all.
    const int32_t n = std::min<int32_t>(text.GetLength(), 255);
    text.SetLength(n);
    const unsigned char length = static_cast<unsigned char>(n);
    text.ReplaceByteArray(0, 0, &length, 1);
    // The returned pointer points into text itself.
    return text.GetPtr();
}

void GBufferSupport::CopyBitBlock_LBE_LBE(const GBuffer& src, int32_t srcBit, int32_t bitCount, GBuffer& dst,
                                          int32_t dstBit)
{
    const int64_t srcBits = 8 * int64_t(src.GetLength());
    // Nothing is copied when the start lies outside the source, the destination bit is negative,
    // or the count is not positive.
    if (srcBit < 0 || srcBit >= srcBits || dstBit < 0 || bitCount <= 0)
        return;
    int64_t count = std::min<int64_t>(bitCount, srcBits - srcBit);
    // Copying within one buffer reads from a snapshot, as the destination may
    // move when it grows and its bits change under the read.
    GBuffer snapshot;
    const GBuffer* from = &src;
    // The snapshot is taken only when source and destination are the same buffer; otherwise the
    // source is read directly.
    if (&src == &dst) {
        snapshot.Set(src.GetPtr(), src.GetLength());
        from = &snapshot;
    }
    // The destination is grown to hold the last bit written; for example, dstBit 5 with count 12
    // touches bits 5 to 16, which needs (5+12-1)/8+1 = 3 bytes.
    GrowWithZeroes(dst, int32_t((int64_t(dstBit) + count - 1) / 8 + 1));

    // Every source read takes two bytes; GetPtr keeps two zero bytes after the
    // data, so the second may lie just past the end.
    const unsigned char* s = from->GetPtr();
    unsigned char* d = dst.GetWritePtr();
    int64_t sPos = srcBit;
    int64_t dPos = dstBit;
    while (count > 0) {
        const int dOffset = int(dPos & 7);
        // Each pass fills at most the rest of the current destination byte: k is 8 minus the bit
        // offset, or fewer when fewer bits remain. Bits are numbered from the low bit of each
        // byte.
        const int k = int(std::min<int64_t>(8 - dOffset, count));
        // The k source bits may straddle two bytes, so a 16-bit window is shifted down by the
        // source bit offset; for example, sPos 13 reads bytes 1 and 2 and shifts them by 5.
        const unsigned window = s[sPos >> 3] | (unsigned(s[(sPos >> 3) + 1]) << 8);
        const unsigned bits = (window >> (sPos & 7)) & ((1u << k) - 1);
        const unsigned mask = ((1u << k) - 1) << dOffset;
        unsigned char& target = d[dPos >> 3];
        // Only the k masked bits of the target byte are replaced, and its other bits are kept.
        target = static_cast<unsigned char>((target & ~mask) | (bits << dOffset));
        sPos += k;
        dPos += k;
        count -= k;
    }
}
