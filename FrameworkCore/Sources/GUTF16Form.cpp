#include "GUTF16Form.h"

#include <cstring>
#include <memory>

#include "GByteHash.h"
#include "GUTF16Reader.h"

namespace {

// Whether every byte is printable ASCII (0x20 to 0x7E): text that reads as
// itself in every ASCII-compatible encoding and in UTF-8. Eight bytes at a
// time.
bool IsPlainASCII(const unsigned char* bytes, int32_t count)
{
    const uint64_t highBits = 0x8080808080808080ull;
    const uint64_t spaces = 0x2020202020202020ull;
    const uint64_t deletes = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t ones = 0x0101010101010101ull;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t word = GByteHash::LoadWord(bytes + i);
        // A high bit; a byte below 0x20 (exact while no high bit is set:
        // only such a byte borrows); a byte 0x7F (zero after the xor).
        const uint64_t below = (word - spaces) & ~word;
        const uint64_t rubout = word ^ deletes;
        const uint64_t isDelete = (rubout - ones) & ~rubout;
        if ((word | below | isDelete) & highBits)
            return false;
    }
    for (; i < count; ++i)
        if (bytes[i] < 0x20 || bytes[i] >= 0x7F)
            return false;
    return true;
}

bool IsPlainASCII(const GUTF16Reader& reader)
{
    return reader.ReadsBytes() && IsPlainASCII(reader.GetBytes(), reader.GetByteCount());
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
        int32_t count = 0;
        for (;;) {
            char16_t unit;
            const GUTF16Reader::Step step = reader.Next(unit);
            if (step == GUTF16Reader::cEnd)
                break;
            if (step == GUTF16Reader::cMiss)
                return false;
            units[count++] = unit;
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

// GBuffer's order: the common part byte by byte, then the shorter first.
int CompareBytes(const unsigned char* a, int32_t aLength, const unsigned char* b, int32_t bLength)
{
    const int32_t common = aLength < bLength ? aLength : bLength;
    if (common > 0) {
        const int order = std::memcmp(a, b, size_t(common));
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

}  // namespace

int GUTF16Form::Compare(const GString& a, const GString& b)
{
    const GUTF16Reader first(a);
    const GUTF16Reader second(b);
    if (!first.CanRead() || !second.CanRead())
        return cUnknown;
    // A unit c is the bytes c and 0 in machine order, so the forms of two
    // ASCII texts order as the texts' bytes do.
    if (IsPlainASCII(first) && IsPlainASCII(second))
        return CompareBytes(first.GetBytes(), first.GetByteCount(), second.GetBytes(),
                            second.GetByteCount());
    Units firstUnits;
    Units secondUnits;
    if (!firstUnits.Read(a) || !secondUnits.Read(b))
        return cUnknown;
    return CompareBytes(firstUnits.Bytes(), firstUnits.Length(), secondUnits.Bytes(),
                        secondUnits.Length());
}

bool GUTF16Form::Hash(const GString& text, uint32_t& hash)
{
    const GUTF16Reader reader(text);
    if (IsPlainASCII(reader)) {
        hash = GByteHash::OfWidenedASCII(reader.GetBytes(), reader.GetByteCount());
        return true;
    }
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
