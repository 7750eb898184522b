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

    // The quick part of Compare, small enough to stand in front of it: two
    // texts in one ASCII or UTF-8 encoding, ordered by their bytes where that
    // tells (false otherwise).
    __attribute__((always_inline)) static bool OrderInOneEncoding(const GString& a, const GString& b, int& order)
    {
        const GEncoding* encoding = a.GetEncoding().Get();
        if (!encoding || encoding != b.GetEncoding().Get())
            return false;
        switch (encoding->GetByteForm()) {
        case GEncoding::ByteForm::cUTF8:
            return OrderBytes<GUTF16Reader::cUTF8>(a, b, order);
        case GEncoding::ByteForm::cASCII:
            return OrderBytes<GUTF16Reader::cASCII>(a, b, order);
        default:
            return false;
        }
    }

    // The length of the common start of two byte texts: the first index
    // where they differ (or, WithHigh, where `a` has a byte at or above
    // 0x80), or the shorter length `count`. Sixteen bytes at a time; the last
    // block overlaps the one before, whose bytes all belong to the common
    // start.
    template <bool WithHigh>
    static int32_t CommonStart(const unsigned char* a, const unsigned char* b, int32_t count)
    {
        int32_t i = 0;
#if defined(__SSE2__)
        if (count >= 16) {
            for (; count - i >= 16; i += 16)
                if (const unsigned found = StopsInSixteen<WithHigh>(a, b, i))
                    return i + int32_t(__builtin_ctz(found));
            if (i == count)
                return count;
            const unsigned found = StopsInSixteen<WithHigh>(a, b, count - 16);
            return found ? count - 16 + int32_t(__builtin_ctz(found)) : count;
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
    static unsigned StopsInSixteen(const unsigned char* a, const unsigned char* b, int32_t at)
    {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        const unsigned differ = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
        return WithHigh ? differ | unsigned(_mm_movemask_epi8(x)) : differ;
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
    static bool OrderBytes(const GString& x, const GString& y, int& order)
    {
        const unsigned char* a = x.GetEncodedBuffer().GetRawData();
        const unsigned char* b = y.GetEncodedBuffer().GetRawData();
        const int32_t aCount = x.GetEncodedBuffer().GetLength();
        const int32_t bCount = y.GetEncodedBuffer().GetLength();
        const int32_t shorter = aCount < bCount ? aCount : bCount;
        int32_t shared;
        if (K == GUTF16Reader::cUTF8) {
            // Most often the bytes differ before any above 0x80.
            const int32_t plain = CommonStart<true>(a, b, shorter);
            shared = plain;
            if (plain < shorter && a[plain] == b[plain]) {
                shared = plain + CommonStart<false>(a + plain, b + plain, shorter - plain);
                int32_t split;
                if (ReadSharedUTF8(a, shared, split, plain) != shared)
                    return false;
            }
        } else {
            shared = CommonStart<false>(a, b, shorter);
        }
        if (!IsFinalAt<K>(a, aCount, shared) || !IsFinalAt<K>(b, bCount, shared))
            return false;
        const int aUnit = shared == aCount ? -1 : a[shared];
        const int bUnit = shared == bCount ? -1 : b[shared];
        order = aUnit == bUnit ? 0 : (aUnit < bUnit ? -1 : 1);
        return true;
    }
};
