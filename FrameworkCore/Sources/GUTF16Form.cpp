#include "GUTF16Form.h"

#include <cstring>
#include <memory>

#include "GByteHash.h"
#include "GUTF16Reader.h"

namespace {

// Whether a byte is printable ASCII (0x20 to 0x7E): text of such bytes reads
// as itself in every ASCII-compatible encoding and in UTF-8.
inline bool IsPlain(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

// The high bit of each byte of the word that is not printable ASCII: one with
// the high bit set; one below 0x20 (it borrows); 0x7F (it carries into the
// high bit). A borrow or carry reaches the next byte only from a byte that
// is flagged itself, so a word of printable bytes is never flagged.
inline uint64_t NotPlain(uint64_t word)
{
    return (word | (word - 0x2020202020202020ull) | (word + 0x0101010101010101ull)) &
           0x8080808080808080ull;
}

bool IsPlainASCII(const unsigned char* bytes, int32_t count)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        if (NotPlain(GByteHash::LoadWord(bytes + i)))
            return false;
    for (; i < count; ++i)
        if (!IsPlain(bytes[i]))
            return false;
    return true;
}

// The length of the common start of two byte texts: the first index where
// they differ, or the shorter length.
int32_t CommonStart(const unsigned char* a, const unsigned char* b, int32_t count)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t differ = GByteHash::LoadWord(a + i) ^ GByteHash::LoadWord(b + i);
        if (differ)
            return i + int32_t(__builtin_ctzll(differ) / 8);
    }
    while (i < count && a[i] == b[i])
        ++i;
    return i;
}

// How many of the first `count` bytes are printable ASCII.
int32_t PlainStart(const unsigned char* bytes, int32_t count)
{
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t notPlain = NotPlain(GByteHash::LoadWord(bytes + i));
        if (notPlain)
            return i + int32_t(__builtin_ctzll(notPlain) / 8);
    }
    while (i < count && IsPlain(bytes[i]))
        ++i;
    return i;
}

// The order of the UTF-16 forms of two units: their bytes in machine order.
inline int UnitOrder(char16_t a, char16_t b)
{
    const unsigned ka = unsigned(a & 0xFF) << 8 | unsigned(a >> 8);
    const unsigned kb = unsigned(b & 0xFF) << 8 | unsigned(b >> 8);
    return ka < kb ? -1 : 1;
}

// The UTF-16 form of one text as bytes in machine order: a Unicode text's
// own bytes, or the units read from the bytes, on the stack when short.
class Units {
public:
    // False when only the conversion can tell the units.
    bool Read(const GString& text)
    {
        GUTF16Reader reader(text);
        if (!reader.CanRead())
            return false;
        if (!reader.ReadsBytes()) {
            // Unicode text (or none): its bytes are the form.
            mBytes = reader.GetBytes();
            mLength = reader.IsEmpty() ? 0 : reader.GetByteCount();
            return true;
        }
        const int32_t most = reader.GetByteCount();
        char16_t* units = mLocal;
        if (most > cLocal) {
            mHeap.reset(new char16_t[size_t(most)]);
            units = mHeap.get();
        }
        const unsigned char* in = reader.GetBytes();
        int32_t count = 0;
        if (reader.IsUTF8()) {
            for (int32_t i = 0; i < most;) {
                if (in[i] < 0x80) {
                    units[count++] = in[i++];
                    continue;
                }
                char16_t unit;
                const int32_t used = GUTF8Encoding::DecodeUnit(in, most, i, unit);
                // The conversion ends at a sequence it fails on.
                if (used == 0)
                    break;
                if (unit >= GUTF16Reader::cFirstComposing)
                    return false;
                units[count++] = unit;
                i += used;
            }
        } else {
            for (int32_t i = 0; i < most; ++i) {
                if (!IsPlain(in[i]))
                    return false;
                units[count++] = in[i];
            }
        }
        mBytes = reinterpret_cast<const unsigned char*>(units);
        mLength = 2 * count;
        return true;
    }

    const unsigned char* Bytes() const { return mBytes; }
    int32_t Length() const { return mLength; }

private:
    enum : int32_t { cLocal = 256 };

    const unsigned char* mBytes = nullptr;
    int32_t mLength = 0;
    char16_t mLocal[cLocal];
    std::unique_ptr<char16_t[]> mHeap;
};

}  // namespace

int GUTF16Form::Compare(const GString& a, const GString& b)
{
    GUTF16Reader first(a);
    GUTF16Reader second(b);
    if (!first.CanRead() || !second.CanRead())
        return cUnknown;
    if (first.ReadsBytes() && second.ReadsBytes()) {
        // Printable ASCII bytes that both texts start with are the same
        // units on both sides, final whatever follows (nothing below U+0300
        // composes): the units are read from the first other byte on.
        const unsigned char* aBytes = first.GetBytes();
        const unsigned char* bBytes = second.GetBytes();
        const int32_t aCount = first.GetByteCount();
        const int32_t bCount = second.GetByteCount();
        const int32_t common = CommonStart(aBytes, bBytes, aCount < bCount ? aCount : bCount);
        const int32_t skip = PlainStart(aBytes, common);
        first.SkipTo(skip);
        second.SkipTo(skip);
    }
    // Unit by unit to the first difference. Every unit read so far is below
    // U+0300 on a converted side (else a miss), so the forms agree up to
    // there. A differing unit is final unless a combining unit follows it.
    for (;;) {
        char16_t aUnit = 0;
        char16_t bUnit = 0;
        const GUTF16Reader::Step aStep = first.Next(aUnit);
        const GUTF16Reader::Step bStep = second.Next(bUnit);
        if (aStep == GUTF16Reader::cMiss || bStep == GUTF16Reader::cMiss)
            return cUnknown;
        if (aStep == GUTF16Reader::cEnd || bStep == GUTF16Reader::cEnd) {
            // A unit after the shorter text's end keeps the longer one longer.
            if (aStep == bStep)
                return 0;
            return aStep == GUTF16Reader::cEnd ? -1 : 1;
        }
        if (aUnit != bUnit) {
            char16_t next;
            if (first.Next(next) == GUTF16Reader::cMiss || second.Next(next) == GUTF16Reader::cMiss)
                return cUnknown;
            return UnitOrder(aUnit, bUnit);
        }
    }
}

namespace {

// GByteHash::OfWidenedASCII in the same pass as the check that every byte is
// printable ASCII; false for any other text.
bool HashPlainASCII(const unsigned char* bytes, int32_t count, uint32_t& hash)
{
    uint64_t notPlain = 0;
    uint64_t folded = 0;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t word = GByteHash::LoadWord(bytes + i);
        notPlain |= NotPlain(word);
        folded ^= word;
    }
    if (notPlain)
        return false;
    // Groups of four bytes fold alike, so the word's halves fold together.
    uint32_t h = uint32_t(2 * count) ^
                 GByteHash::RotateLeft(__builtin_bswap32(uint32_t(folded ^ (folded >> 32))), 4);
    if (count - i >= 4) {
        uint32_t group;
        std::memcpy(&group, bytes + i, sizeof group);
        if (!IsPlainASCII(bytes + i, 4))
            return false;
        h ^= GByteHash::RotateLeft(__builtin_bswap32(group), 4);
        i += 4;
    }
    for (; i < count; ++i) {
        if (!IsPlain(bytes[i]))
            return false;
        h = GByteHash::Step(GByteHash::Step(h, bytes[i]), 0);
    }
    hash = h;
    return true;
}

}  // namespace

bool GUTF16Form::Hash(const GString& text, uint32_t& hash)
{
    const GUTF16Reader reader(text);
    if (reader.ReadsBytes() && HashPlainASCII(reader.GetBytes(), reader.GetByteCount(), hash))
        return true;
    Units units;
    if (!units.Read(text))
        return false;
    hash = GByteHash::Of(units.Bytes(), units.Length());
    return true;
}

bool GUTF16Form::Widen(const GString& text, GBuffer& out, int32_t& result)
{
    GUTF16Reader reader(text);
    if (!reader.ReadsBytes())
        return false;
    const int32_t count = reader.GetByteCount();
    // A zero byte makes the conversion's result 2: left to it.
    if (std::memchr(reader.GetBytes(), 0, size_t(count)))
        return false;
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
    // A UTF-8 text that ends before its last byte has a fault, which only
    // the conversion reports with its units.
    if (!reader.ReadWhole())
        return false;
    units.SetLength(2 * written);
    out.Swap(units);
    result = 1;
    return true;
}
