#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "GByteHash.h"
#include "GUTF16Reader.h"

class GBuffer;
class GString;

// GString's comparisons, hash and conversion to UTF-16 without the
// conversion, where GUTF16Reader shows that the result is the same: the
// answers are those of the composed UTF-16 forms (GString::GetBuffer with the
// Unicode encoding), and whenever the bytes cannot tell, the caller is told to
// take the way of the conversion.
class GUTF16Form {
public:
    enum : int { cUnknown = 2 };

    // -1, 0 or 1 as the UTF-16 forms order (GBuffer's order of their bytes in
    // machine order), or cUnknown. OrderInOneEncoding goes in front of it.
    static int Compare(const GString& a, const GString& b);
    // GBuffer::GetHash of the UTF-16 form; false when unknown.
    static bool Hash(const GString& text, uint32_t& hash);
    // The UTF-16 form of text that converts exactly, one character to a unit
    // below U+0300 (composed already): ASCII text, printable ASCII of an
    // ASCII-compatible encoding, valid UTF-8 without zero bytes; with the
    // conversion's result; false (and `out` untouched) for any other text.
    static bool Widen(const GString& text, GBuffer& out, int32_t& result);

    // The quick part of Compare, small enough to stand in front of it and
    // in line in the operators, so that the common case makes no call: two
    // texts in one ASCII or UTF-8 encoding, ordered by their bytes where that
    // tells (cUnknown otherwise).
    __attribute__((always_inline)) static int OrderInOneEncoding(const GString& a, const GString& b)
    {
        const GEncoding* encoding = a.GetEncoding().Get();
        if (!encoding || encoding != b.GetEncoding().Get())
            return cUnknown;
        switch (encoding->GetByteForm()) {
        case GEncoding::ByteForm::cUTF8:
            return OrderBytes<GUTF16Reader::cUTF8>(a, b);
        case GEncoding::ByteForm::cASCII:
            return OrderBytes<GUTF16Reader::cASCII>(a, b);
        default:
            return cUnknown;
        }
    }

    // The length of the common start of two byte texts: the first index
    // where they differ (or, WithHigh, where `a` has a byte at or above
    // 0x80), or the shorter length `count`. Thirty-two bytes at a time; the
    // last block overlaps the one before, whose bytes all belong to the
    // common start.
    template <bool WithHigh>
    __attribute__((always_inline)) static int32_t CommonStart(const unsigned char* a, const unsigned char* b, int32_t count)
    {
        int32_t i = 0;
#if defined(__SSE2__)
        if (count >= 32) {
            for (; count - i >= 32; i += 32)
                if (const uint32_t found = StopsInThirtyTwo<WithHigh>(a, b, i))
                    return i + int32_t(__builtin_ctz(found));
            if (i == count)
                return count;
            if (count - i <= 16) {
                const uint32_t found = StopsInSixteen<WithHigh>(a, b, count - 16);
                return found ? count - 16 + int32_t(__builtin_ctz(found)) : count;
            }
            const uint32_t found = StopsInThirtyTwo<WithHigh>(a, b, count - 32);
            return found ? count - 32 + int32_t(__builtin_ctz(found)) : count;
        }
        if (count >= 16) {
            // The first sixteen bytes and the last, one test for both.
            const uint32_t first = StopsInSixteen<WithHigh>(a, b, 0);
            const uint32_t last = StopsInSixteen<WithHigh>(a, b, count - 16);
            if ((first | last) == 0)
                return count;
            return first ? int32_t(__builtin_ctz(first)) : count - 16 + int32_t(__builtin_ctz(last));
        }
#endif
        for (; count - i >= 8; i += 8)
            if (const uint64_t found = Stops<WithHigh>(a, b, i))
                return i + FirstFlagged(found);
        if (i == count)
            return count;
        if (count >= 8) {
            const uint64_t found = Stops<WithHigh>(a, b, count - 8);
            return found ? count - 8 + FirstFlagged(found) : count;
        }
        while (i < count && a[i] == b[i] && (!WithHigh || a[i] < 0x80))
            ++i;
        return i;
    }

    // The byte of the lowest flag (high bit of a byte) in a word.
    static int32_t FirstFlagged(uint64_t flags) { return int32_t(__builtin_ctzll(flags) / 8); }

    // Reads the first `shared` bytes, which two UTF-8 texts have in common,
    // from `from` on (the bytes before it being below 0x80), up to the first
    // character that does not lie wholly in them (or fails there) and returns
    // where it starts. `split` becomes the start of the last character before
    // it whose unit is below U+0300 (or 0): before that, both forms are the
    // same and final, whatever follows.
    static int32_t ReadSharedUTF8(const unsigned char* bytes, int32_t shared, int32_t& split, int32_t from = 0);

private:
    static constexpr uint64_t cHighBits = 0x8080808080808080ull;

    // What stops the common start in eight bytes: a byte that differs, and
    // with WithHigh a byte of `a` at or above 0x80 too (as the high bits of
    // such bytes).
    template <bool WithHigh>
    static uint64_t Stops(const unsigned char* a, const unsigned char* b, int32_t at)
    {
        const uint64_t word = GByteHash::LoadWord(a + at);
        const uint64_t differ = word ^ GByteHash::LoadWord(b + at);
        return WithHigh ? differ | (word & cHighBits) : differ;
    }

#if defined(__SSE2__)
    // The same for sixteen bytes, one bit each.
    template <bool WithHigh>
    static uint32_t StopsInSixteen(const unsigned char* a, const unsigned char* b, int32_t at)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        const uint32_t differ = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
        return WithHigh ? differ | uint32_t(_mm_movemask_epi8(x)) : differ;
    }
    template <bool WithHigh>
    static uint32_t StopsInThirtyTwo(const unsigned char* a, const unsigned char* b, int32_t at)
    {
        return StopsInSixteen<WithHigh>(a, b, at) | StopsInSixteen<WithHigh>(a, b, at + 16) << 16;
    }
#endif

    // Whether the unit of text of kind K at `at` is known without reading
    // on: the text ends there, or has a byte that reads as itself followed by
    // the end or by another such byte (nothing that could combine with it).
    template <GUTF16Reader::Kind K>
    static bool IsFinalAt(const unsigned char* bytes, int32_t count, int32_t at)
    {
        return at == count || (GUTF16Reader::IsItself<K>(bytes[at]) &&
                               (at + 1 == count || GUTF16Reader::IsItself<K>(bytes[at + 1])));
    }

    // Two texts in one encoding of kind K, by their bytes alone where that
    // tells: the bytes both start with are the same units on both sides (for
    // UTF-8, when they are whole characters without a fault), and
    // composition leaves them alone up to there when the next unit is one
    // below 0x80. Where the bytes after them are such units on both sides,
    // they order as their values. The ASCII encoding gives every byte one
    // unit, whatever the default character.
    template <GUTF16Reader::Kind K>
    __attribute__((always_inline)) static int OrderBytes(const GString& x, const GString& y)
    {
        const unsigned char* a = x.GetEncodedBuffer().GetRawData();
        const unsigned char* b = y.GetEncodedBuffer().GetRawData();
        const int32_t aCount = x.GetEncodedBuffer().GetLength();
        const int32_t bCount = y.GetEncodedBuffer().GetLength();
        const int32_t shorter = aCount < bCount ? aCount : bCount;
        // In UTF-8, most often the bytes differ before any above 0x80.
        const int32_t shared = CommonStart<K == GUTF16Reader::cUTF8>(a, b, shorter);
        if (K == GUTF16Reader::cUTF8 && shared < shorter && a[shared] == b[shared])
            return OrderPastHighByte(a, aCount, b, bCount, shared);
        return OrderAt<K>(a, aCount, b, bCount, shared);
    }

    // Two UTF-8 texts that share a byte above 0x7F at `plain`, after bytes
    // below 0x80. Out of line, so that the way in front of it makes no call.
    __attribute__((noinline)) static int OrderPastHighByte(const unsigned char* a, int32_t aCount,
                                                           const unsigned char* b, int32_t bCount, int32_t plain)
    {
        const int32_t shorter = aCount < bCount ? aCount : bCount;
        const int32_t shared = plain + CommonStart<false>(a + plain, b + plain, shorter - plain);
        int32_t split;
        if (ReadSharedUTF8(a, shared, split, plain) != shared)
            return cUnknown;
        return OrderAt<GUTF16Reader::cUTF8>(a, aCount, b, bCount, shared);
    }

    // The order of two texts of kind K whose first `shared` bytes are the
    // same whole characters, where the bytes after them tell.
    template <GUTF16Reader::Kind K>
    __attribute__((always_inline)) static int OrderAt(const unsigned char* a, int32_t aCount, const unsigned char* b,
                                                      int32_t bCount, int32_t shared)
    {
        if (shared == aCount || shared == bCount) {
            if (!IsFinalAt<K>(a, aCount, shared) || !IsFinalAt<K>(b, bCount, shared))
                return cUnknown;
            return aCount == bCount ? 0 : (shared == aCount ? -1 : 1);
        }
        const unsigned char aByte = a[shared];
        const unsigned char bByte = b[shared];
        if (!GUTF16Reader::IsItself<K>(aByte) || !GUTF16Reader::IsItself<K>(bByte))
            return cUnknown;
        // What follows could combine with them: a UTF-8 sequence, or the
        // default character of ASCII text when it is not a 7-bit one.
        if ((K == GUTF16Reader::cUTF8 || static_cast<signed char>(GEncoding::GetDefaultCharacter()) < 0) &&
            (!IsItselfOrEnd<K>(a, aCount, shared + 1) || !IsItselfOrEnd<K>(b, bCount, shared + 1)))
            return cUnknown;
        return aByte == bByte ? 0 : (aByte < bByte ? -1 : 1);
    }

    template <GUTF16Reader::Kind K>
    static bool IsItselfOrEnd(const unsigned char* bytes, int32_t count, int32_t at)
    {
        return at == count || GUTF16Reader::IsItself<K>(bytes[at]);
    }
};
