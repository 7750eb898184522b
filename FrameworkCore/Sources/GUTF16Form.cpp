#include "GUTF16Form.h"

#include "GByteHash.h"
#include "GUTF16Reader.h"

namespace {

using Kind = GUTF16Reader::Kind;

const uint64_t cHighBits = 0x8080808080808080ull;

// The lowest `n` bytes of a word (n from 0 to 8).
inline uint64_t LowBytes(uint64_t word, int32_t n)
{
    return n >= 8 ? word : word & ((uint64_t(1) << (8 * n)) - 1);
}

// The `n` bytes from `at` on (n from 1 to 8; fewer only where they end the
// `count` bytes) in the low bytes of a word, the rest of it zero.
inline uint64_t LoadUpToEight(const unsigned char* bytes, int32_t count, int32_t at, int32_t n)
{
    if (n == 8)
        return GByteHash::LoadWord(bytes + at);
    if (count >= 8)
        return GByteHash::LoadWord(bytes + count - 8) >> (8 * (8 - n));
    uint64_t word = 0;
    for (int32_t k = 0; k < n; ++k)
        word |= uint64_t(bytes[at + k]) << (8 * k);
    return word;
}

// The first byte at or above 0x80 from `from` on, or `count`.
int32_t HighStart(const unsigned char* bytes, int32_t from, int32_t count)
{
    int32_t i = from;
    for (; count - i >= 8; i += 8) {
        const uint64_t high = GByteHash::LoadWord(bytes + i) & cHighBits;
        if (high)
            return i + GUTF16Form::FirstFlagged(high);
    }
    if (i == count)
        return count;
    if (count >= 8) {
        // The word that ends the bytes, without those before `i`.
        const uint64_t high = (GByteHash::LoadWord(bytes + count - 8) >> (8 * (8 - (count - i)))) & cHighBits;
        return high ? i + GUTF16Form::FirstFlagged(high) : count;
    }
    while (i < count && bytes[i] < 0x80)
        ++i;
    return i;
}

// How many of the first `count` bytes of text of kind K read as themselves.
template <Kind K>
int32_t ItselfStart(const unsigned char* bytes, int32_t count)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t other = GUTF16Reader::NotItself<K>(GByteHash::LoadWord(bytes + i));
        if (other)
            return i + int32_t(__builtin_ctzll(other) / 8);
    }
    while (i < count && GUTF16Reader::IsItself<K>(bytes[i]))
        ++i;
    return i;
}

// The order of the UTF-16 forms of two different units: their bytes in
// machine order.
inline int UnitOrder(char16_t a, char16_t b)
{
    const unsigned ka = unsigned(a & 0xFF) << 8 | unsigned(a >> 8);
    const unsigned kb = unsigned(b & 0xFF) << 8 | unsigned(b >> 8);
    return ka < kb ? -1 : 1;
}

// The order of the forms from two places before which they are the same and
// final: the order of what follows.
int TailOrder(const GUTF16Reader& first, const GUTF16Reader& second, int32_t firstSplit,
              int32_t secondSplit)
{
    if (!first.HasTails() || !second.HasTails())
        return GUTF16Form::cUnknown;
    GBuffer a;
    GBuffer b;
    first.GetTail(firstSplit, a);
    second.GetTail(secondSplit, b);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Unit by unit to the first difference, eight at once where both sides have
// them plainly. The splits are where both forms are the same and final
// before; they follow every unit read alike (below U+0300 on a converted
// side, so nothing before it changes). A converted unit that may combine with
// the one before sends both texts from the last split through the
// conversion; a differing unit is final unless such a unit follows it.
int ReadToDifference(GUTF16Reader& first, GUTF16Reader& second, int32_t firstSplit, int32_t secondSplit)
{
    for (;;) {
        GUTF16Reader::Block a;
        GUTF16Reader::Block b;
        while (first.PeekBlock(a) && second.PeekBlock(b) && a == b) {
            firstSplit = first.LastOfBlock();
            secondSplit = second.LastOfBlock();
            first.SkipBlock();
            second.SkipBlock();
        }
        const int32_t firstAt = first.GetAt();
        const int32_t secondAt = second.GetAt();
        char16_t aUnit = 0;
        char16_t bUnit = 0;
        const GUTF16Reader::Step aStep = first.Next(aUnit);
        const GUTF16Reader::Step bStep = second.Next(bUnit);
        if (aStep == GUTF16Reader::cMiss || bStep == GUTF16Reader::cMiss)
            return TailOrder(first, second, firstSplit, secondSplit);
        if (aStep == GUTF16Reader::cEnd || bStep == GUTF16Reader::cEnd) {
            // A unit after the shorter text's end keeps the longer one longer.
            if (aStep == bStep)
                return 0;
            return aStep == GUTF16Reader::cEnd ? -1 : 1;
        }
        if (aUnit != bUnit) {
            char16_t next;
            if (first.Next(next) == GUTF16Reader::cMiss || second.Next(next) == GUTF16Reader::cMiss)
                return TailOrder(first, second, firstAt, secondAt);
            return UnitOrder(aUnit, bUnit);
        }
        firstSplit = firstAt;
        secondSplit = secondAt;
    }
}

// For two texts in one encoding read from bytes: where the units start to
// need reading one by one on both sides, and (in `split`) where the forms
// are the same and final before.
int32_t SharedStart(const GUTF16Reader& first, const GUTF16Reader& second, int32_t& split)
{
    const int32_t shorter =
        first.GetByteCount() < second.GetByteCount() ? first.GetByteCount() : second.GetByteCount();
    const int32_t shared = GUTF16Form::CommonStart<false>(first.GetBytes(), second.GetBytes(), shorter);
    switch (first.GetKind()) {
    case GUTF16Reader::cUTF8:
        return GUTF16Form::ReadSharedUTF8(first.GetBytes(), shared, split);
    case GUTF16Reader::cASCII:
        // Every byte is one unit below U+0080.
        split = shared;
        return shared;
    default:
        // Only the printable bytes are known.
        split = ItselfStart<GUTF16Reader::cPlain>(first.GetBytes(), shared);
        return split;
    }
}

// Both texts read unit by unit; texts in one encoding from the first
// character that they do not share.
int CompareByReading(const GString& a, const GString& b)
{
    const bool sameEncoding = a.GetEncoding().Get() == b.GetEncoding().Get();
    GUTF16Reader first(a);
    GUTF16Reader second = sameEncoding ? GUTF16Reader(b, first) : GUTF16Reader(b);
    if (!first.CanRead() || !second.CanRead())
        return GUTF16Form::cUnknown;
    int32_t split = 0;
    if (sameEncoding && first.ReadsBytes() && second.GetKind() == first.GetKind()) {
        const int32_t start = SharedStart(first, second, split);
        first.SkipTo(start);
        second.SkipTo(start);
    }
    return ReadToDifference(first, second, split, split);
}

}  // namespace

int GUTF16Form::Compare(const GString& a, const GString& b)
{
    return CompareByReading(a, b);
}

int32_t GUTF16Form::ReadSharedUTF8(const unsigned char* bytes, int32_t shared, int32_t& split, int32_t from)
{
    split = from > 0 ? from - 1 : 0;
    int32_t i = from;
    while (i < shared) {
        const int32_t plainEnd = HighStart(bytes, i, shared);
        if (plainEnd > i) {
            i = plainEnd;
            split = i - 1;
            if (i == shared)
                break;
        }
        char16_t unit;
        const int32_t used = GUTF8Encoding::DecodeUnit(bytes, shared, i, unit);
        if (used == 0)
            break;
        if (unit < GUTF16Reader::cFirstComposing)
            split = i;
        i += used;
    }
    return i;
}

namespace {

// From the character at `at` on, whose unit may combine with the one before:
// takes that one back out of the hash and hashes the composed conversion from
// its start on instead.
__attribute__((noinline)) void HashTail(const GString& text, int32_t at, GByteHash::UnitFolder& folder)
{
    const unsigned char* bytes = text.GetEncodedBuffer().GetRawData();
    int32_t from = 0;
    if (at > 0) {
        // The character before: one ASCII byte, or a whole UTF-8 sequence of
        // one to three bytes.
        from = at - 1;
        char16_t last = 0;
        if (text.GetEncoding()->GetByteForm() == GEncoding::ByteForm::cUTF8) {
            while (from > 0 && at - from < 3 && (bytes[from] & 0xC0) == 0x80)
                --from;
            GUTF8Encoding::DecodeUnit(bytes, at, from, last);
        } else {
            last = GUTF16Reader::UnitOfASCII(bytes[from]);
        }
        folder.RemoveLast(last);
    }
    GBuffer tail;
    GUTF16Reader::ConvertTail(text.GetEncoding().Get(), bytes, text.GetEncodedBuffer().GetLength(), from, tail);
    const int32_t units = tail.GetLength() / 2;
    for (int32_t k = 0; k < units; ++k)
        folder.Add(char16_t(tail.GetWordAt(k)));
}

// Hashes the units of text of kind K read from bytes as they are read. Bytes
// that read as themselves go eight at a time into a run, whose words fold
// together (eight units apart, they share lanes) until another character
// ends it; that character goes alone. A unit that may combine with the one
// before takes that one back out, and the conversion tells the rest from
// there. False when only the conversion of the whole text can tell.
template <Kind K>
bool HashFromBytes(const GString& text, GByteHash::UnitFolder& folder)
{
    const unsigned char* bytes = text.GetEncodedBuffer().GetRawData();
    const int32_t count = text.GetEncodedBuffer().GetLength();
    int32_t i = 0;
    uint64_t run = 0;
    int32_t runFrom = 0;
    for (;;) {
        for (; count - i >= 8; i += 8) {
            const uint64_t word = GByteHash::LoadWord(bytes + i);
            if (GUTF16Reader::NotItself<K>(word) != 0)
                break;
            run ^= word;
        }
        if (i < count) {
            // The bytes of the next (or last) word that read as themselves.
            const int32_t n = count - i < 8 ? count - i : 8;
            const uint64_t word = LoadUpToEight(bytes, count, i, n);
            const uint64_t other = LowBytes(GUTF16Reader::NotItself<K>(word), n);
            const int32_t itself = other ? GUTF16Form::FirstFlagged(other) : n;
            run ^= LowBytes(word, itself);
            i += itself;
        }
        if (i > runFrom)
            folder.AddWidened(run, uint32_t(i - runFrom));
        if (i == count)
            return true;
        // A character that does not read as itself.
        char16_t unit;
        int32_t used = 1;
        if (K == GUTF16Reader::cUTF8) {
            used = GUTF8Encoding::DecodeUnit(bytes, count, i, unit);
            // The conversion ends at a sequence it fails on.
            if (used == 0)
                return true;
        } else if (K == GUTF16Reader::cASCII) {
            unit = GUTF16Reader::UnitOfASCII(bytes[i]);
        } else {
            return false;
        }
        if (unit >= GUTF16Reader::cFirstComposing) {
            HashTail(text, i, folder);
            return true;
        }
        folder.Add(unit);
        i += used;
        run = 0;
        runFrom = i;
        if (i == count)
            return true;
    }
}

}  // namespace

bool GUTF16Form::Hash(const GString& text, uint32_t& hash)
{
    const GEncoding* encoding = text.GetEncoding().Get();
    GByteHash::UnitFolder folder;
    if (encoding && !text.IsEmpty()) {
        bool known;
        switch (encoding->GetByteForm()) {
        case GEncoding::ByteForm::cUTF8:
            known = HashFromBytes<GUTF16Reader::cUTF8>(text, folder);
            break;
        case GEncoding::ByteForm::cASCII:
            known = HashFromBytes<GUTF16Reader::cASCII>(text, folder);
            break;
        case GEncoding::ByteForm::cPrintableASCII:
            known = HashFromBytes<GUTF16Reader::cPlain>(text, folder);
            break;
        default:
            known = false;
            break;
        }
        if (!known)
            return false;
    }
    hash = folder.Finish();
    return true;
}

bool GUTF16Form::Widen(const GString& text, GBuffer& out, int32_t& result)
{
    GUTF16Reader reader(text);
    if (!reader.ReadsBytes())
        return false;
    const int32_t count = reader.GetByteCount();
    GBuffer units;
    units.SetLength(2 * count);
    auto* at = reinterpret_cast<char16_t*>(units.GetWritePtr());
    int32_t written = 0;
    for (;;) {
        char16_t unit;
        const GUTF16Reader::Step step = reader.Next(unit);
        if (step == GUTF16Reader::cMiss)
            return false;
        if (step == GUTF16Reader::cEnd)
            break;
        at[written++] = unit;
    }
    // A UTF-8 text that ends before its last byte has a fault, and a byte
    // without a character makes the result 2: both are left to the
    // conversion, which reports them with its units.
    if (!reader.ReadWhole() || !reader.IsExact())
        return false;
    units.SetLength(2 * written);
    out.Swap(units);
    result = 1;
    return true;
}
