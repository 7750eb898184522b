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

// Bytes that stand for units, folded into four lanes, a byte each: byte j
// of the word goes to lane j mod 4.
inline uint32_t FoldLanes(uint64_t bytes)
{
    return uint32_t(bytes) ^ uint32_t(bytes >> 32);
}

// The bytes whose high bits are the flags, all ones, the others zero.
inline uint64_t ByteMasks(uint64_t flags)
{
    return (flags << 1) - (flags >> 7);
}

// Up to eight bytes of UTF-8 text (zero above them) whose characters above
// 0x7F are all of two bytes, with units below U+0300, that lie wholly in them:
// the low and the high bytes of their units folded into lanes as by
// FoldLanes, each in the lane of its unit's place, and the number of units.
// False for any other bytes. Each lead byte stands for its unit's bytes, and
// its follower for nothing; a byte after s followers is unit j - s, so it
// goes s lanes down.
inline bool FoldTwoByteUnits(uint64_t word, int32_t n, uint32_t& low, uint32_t& high, uint32_t& units)
{
    const uint64_t ones = 0x0101010101010101ull;
    const uint64_t lead = word & (word << 1) & cHighBits;
    const uint64_t follower = word & ~(word << 1) & cHighBits;
    // A follower without a lead just before it, a lead without one just
    // after it (the last byte's too), a lead of three bytes or more (bit 5)
    // or of a unit from U+0300 on (five low bits from 0x0C on).
    const uint64_t odd = ((lead << 8) ^ follower) | (lead & (uint64_t(0x80) << 56)) |
                         (lead & ((word << 2) | ((word & (0x1F * ones)) + 0x74 * ones)));
    if (odd != 0)
        return false;
    const uint64_t leadBytes = ByteMasks(lead);
    const uint64_t followerBytes = ByteMasks(follower);
    const uint64_t lowBytes = (word & ~(leadBytes | followerBytes)) |
                              ((((word & (0x03 * ones)) << 6) | ((word >> 8) & (0x3F * ones))) & leadBytes);
    // The followers at or before each byte, counted in the byte.
    const uint64_t before = (follower >> 7) * ones;
    const uint64_t one = ByteMasks((before << 7) & cHighBits);
    const uint64_t two = ByteMasks((before << 6) & cHighBits);
    low = FoldLanes(lowBytes & ~one & ~two) ^ GByteHash::RotateLeft(FoldLanes(lowBytes & one & ~two), 24) ^
          GByteHash::RotateLeft(FoldLanes(lowBytes & ~one & two), 16) ^
          GByteHash::RotateLeft(FoldLanes(lowBytes & one & two), 8);
    // Units from U+0100 on: leads from 0xC4 on.
    const uint64_t highBytes = (word >> 2) & (0x07 * ones) & leadBytes;
    high = 0;
    if (highBytes != 0)
        high = FoldLanes(highBytes & ~one & ~two) ^ GByteHash::RotateLeft(FoldLanes(highBytes & one & ~two), 24) ^
               GByteHash::RotateLeft(FoldLanes(highBytes & ~one & two), 16) ^
               GByteHash::RotateLeft(FoldLanes(highBytes & one & two), 8);
    units = uint32_t(n) - uint32_t(before >> 56);
    return true;
}

// Hashes the units of text of kind K read from bytes as they are read, up
// to eight bytes at a time. Bytes that read as themselves go into a run,
// whose words fold together (eight units apart, they share lanes) until
// another character ends it. UTF-8 bytes whose other characters are all of
// two bytes below U+0300 fold as their units; any other character goes
// alone. A unit that may combine with the one before takes that one back
// out, and the conversion tells the rest from there. False when only the
// conversion of the whole text can tell. Here from byte `from` on, the bytes
// before it reading as themselves and folded into `run`.
template <Kind K>
__attribute__((noinline)) bool HashFrom(const GString& text, int32_t from, uint64_t run, uint32_t& hash)
{
    // Folded here, where nothing else sees it, it stays in registers.
    GByteHash::UnitFolder folder;
    const unsigned char* bytes = text.GetEncodedBuffer().GetRawData();
    const int32_t count = text.GetEncodedBuffer().GetLength();
    int32_t i = from;
    int32_t runFrom = 0;
    for (;;) {
        for (; count - i >= 8; i += 8) {
            const uint64_t word = GByteHash::LoadWord(bytes + i);
            if (GUTF16Reader::NotItself<K>(word) != 0)
                break;
            run ^= word;
        }
        if (i == count)
            break;
        // The next word, or the last bytes (zero above them).
        const int32_t n = count - i < 8 ? count - i : 8;
        const uint64_t word = LoadUpToEight(bytes, count, i, n);
        const uint64_t other = LowBytes(GUTF16Reader::NotItself<K>(word), n);
        if (other == 0) {
            run ^= word;
            i += n;
            break;
        }
        uint32_t low;
        uint32_t high;
        uint32_t units;
        if (K == GUTF16Reader::cUTF8 && FoldTwoByteUnits(word, n, low, high, units)) {
            folder.AddWidened(run, uint32_t(i - runFrom));
            folder.AddFolded(low, high, units);
            i += n;
            run = 0;
            runFrom = i;
            continue;
        }
        // The bytes before the first that does not read as itself, then that
        // character alone.
        const int32_t itself = GUTF16Form::FirstFlagged(other);
        run ^= LowBytes(word, itself);
        i += itself;
        folder.AddWidened(run, uint32_t(i - runFrom));
        run = 0;
        char16_t unit;
        int32_t used = 1;
        if (K == GUTF16Reader::cUTF8) {
            used = GUTF8Encoding::DecodeUnit(bytes, count, i, unit);
            // The conversion ends at a sequence it fails on.
            if (used == 0) {
                runFrom = i;
                break;
            }
        } else if (K == GUTF16Reader::cASCII) {
            unit = GUTF16Reader::UnitOfASCII(bytes[i]);
        } else {
            return false;
        }
        if (unit >= GUTF16Reader::cFirstComposing) {
            GByteHash::UnitFolder tail = folder;
            HashTail(text, i, tail);
            hash = tail.Finish();
            return true;
        }
        folder.Add(unit);
        i += used;
        runFrom = i;
    }
    folder.AddWidened(run, uint32_t(i - runFrom));
    hash = folder.Finish();
    return true;
}

// The hash of text of kind K, or false. Each kind a function of its own, the
// way to it a jump. Most text reads as itself throughout: its words fold
// together here, in a leaf free of what other characters need.
template <Kind K>
__attribute__((noinline)) bool HashOf(const GString& text, uint32_t& hash)
{
    const unsigned char* bytes = text.GetEncodedBuffer().GetRawData();
    const int32_t count = text.GetEncodedBuffer().GetLength();
    int32_t i = 0;
    uint64_t run = 0;
    for (; count - i >= 8; i += 8) {
        const uint64_t word = GByteHash::LoadWord(bytes + i);
        if (GUTF16Reader::NotItself<K>(word) != 0)
            return HashFrom<K>(text, i, run, hash);
        run ^= word;
    }
    if (i < count) {
        const int32_t n = count - i;
        const uint64_t word = LoadUpToEight(bytes, count, i, n);
        if (LowBytes(GUTF16Reader::NotItself<K>(word), n) != 0)
            return HashFrom<K>(text, i, run, hash);
        run ^= word;
    }
    GByteHash::UnitFolder folder;
    folder.AddWidened(run, uint32_t(count));
    hash = folder.Finish();
    return true;
}

}  // namespace

bool GUTF16Form::Hash(const GString& text, uint32_t& hash)
{
    const GEncoding* encoding = text.GetEncoding().Get();
    if (!encoding || text.IsEmpty()) {
        hash = GByteHash::UnitFolder().Finish();
        return true;
    }
    switch (encoding->GetByteForm()) {
    case GEncoding::ByteForm::cUTF8:
        return HashOf<GUTF16Reader::cUTF8>(text, hash);
    case GEncoding::ByteForm::cASCII:
        return HashOf<GUTF16Reader::cASCII>(text, hash);
    case GEncoding::ByteForm::cPrintableASCII:
        return HashOf<GUTF16Reader::cPlain>(text, hash);
    default:
        return false;
    }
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
