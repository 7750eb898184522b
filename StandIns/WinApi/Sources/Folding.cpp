// FoldStringW with MAP_PRECOMPOSED: base characters and the combining marks
// after them become precomposed characters where Unicode has one.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include "StandIn.h"

namespace {

const DWORD kKnownMapFlags =
    MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES;

UChar32 CodePointAt(const char16_t* text, size_t count, size_t& i)
{
    UChar32 c;
    U16_NEXT(text, i, count, c);
    return c;
}

// Composes pairs only, as Windows does: unlike normalisation form C nothing
// is decomposed first (U+212B ANGSTROM SIGN stays) and marks are not
// reordered; a mark that does not combine ends the composition of its base.
bool Compose(const char16_t* text, size_t count, std::u16string& out)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    if (U_FAILURE(error))
        return false;
    size_t i = 0;
    while (i < count) {
        UChar32 composed = CodePointAt(text, count, i);
        while (i < count) {
            size_t next = i;
            const UChar32 mark = CodePointAt(text, count, next);
            const UChar32 pair = nfc->composePair(composed, mark);
            if (pair < 0)
                break;
            composed = pair;
            i = next;
        }
        char16_t units[2];
        size_t length = 0;
        U16_APPEND_UNSAFE(units, length, composed);
        out.append(units, length);
    }
    return true;
}

}  // namespace

int FoldStringW(DWORD mapFlags, LPCWSTR source, int sourceCount, LPWSTR destination,
                int destinationCount)
{
    if (!source || sourceCount == 0 || sourceCount < -1 || destinationCount < 0 ||
        (destinationCount > 0 && !destination) || (destination && destination == source))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    if (mapFlags == 0 || (mapFlags & ~kKnownMapFlags) ||
        ((mapFlags & MAP_PRECOMPOSED) && (mapFlags & MAP_COMPOSITE)))
        return StandIn::Fail(ERROR_INVALID_FLAGS), 0;
    if (mapFlags != MAP_PRECOMPOSED)
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const size_t count = sourceCount == -1 ? StandIn::Length(source) + 1 : size_t(sourceCount);
    if (count > size_t(INT32_MAX))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), 0;
    // Nothing below U+0300 combines with the character before it: such text
    // is its own composed form.
    if (std::all_of(source, source + count, [](WCHAR unit) { return unit < 0x300; })) {
        const int length = int(count);
        if (destinationCount == 0)
            return length;
        if (length > destinationCount)
            return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
        std::memcpy(destination, source, count * sizeof(WCHAR));
        return length;
    }
    std::u16string result;
    if (!Compose(source, count, result))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), 0;
    const int length = int(result.size());
    if (destinationCount == 0)
        return length;
    if (length > destinationCount)
        return StandIn::Fail(ERROR_INSUFFICIENT_BUFFER), 0;
    std::memcpy(destination, result.data(), result.size() * sizeof(WCHAR));
    return length;
}
