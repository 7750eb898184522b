/*
 * Holds text as a UTF-16 string: narrow char input is taken as Latin-1, one unit per byte, and a
 * null pointer gives empty text. Text read from a stream ends at its first zero byte or at the
 * stream's end. It is decoded as UTF-8 when that encoding is asked for, otherwise as Latin-1.
 * Equality compares only the text, not the translatable flag.
 */
#include "PMString.h"

#include <string>

#include "IPMStream.h"
#include "Utf8Text.h"

namespace {

std::u16string FromLatin1(const char* plain)
{
    std::u16string text;
    if (plain == nullptr)
        return text;
    for (const char* c = plain; *c != '\0'; ++c)
        text += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return text;
}

// The stream's bytes from its position to its end or a zero byte.
std::string ReadToEnd(IPMStream* stream)
{
    std::string bytes;
    uint8_t chunk[256];
    for (;;) {
        const int32_t count = stream->Read(chunk, sizeof chunk);
        if (count <= 0)
            return bytes;
        for (int32_t i = 0; i < count; ++i) {
            if (chunk[i] == 0)
                return bytes;
            bytes += static_cast<char>(chunk[i]);
        }
    }
}

}  // namespace

const PMString kNullString;

PMString::PMString() = default;

PMString::PMString(const char* plain) : fText(FromLatin1(plain)) {}

PMString::PMString(const char16_t* utf16) : fText(utf16 != nullptr ? utf16 : u"") {}

// A null pointer or a count of zero or less gives empty text; zero units inside the first count
// units are kept.
PMString::PMString(const char16_t* utf16, int32_t count)
    : fText(utf16 != nullptr && count > 0 ? std::u16string(utf16, static_cast<size_t>(count))
                                           : std::u16string())
{
}

PMString::PMString(const PMString& other) = default;

PMString& PMString::operator=(const PMString& other) = default;

PMString& PMString::operator=(const char* plain)
{
    fText = FromLatin1(plain);
    return *this;
}

PMString::~PMString() = default;

int32_t PMString::NumUTF16TextChars() const
{
    return static_cast<int32_t>(fText.size());
}

const char16_t* PMString::GrabUTF16Buffer(int32_t* count) const
{
    if (count != nullptr)
        *count = NumUTF16TextChars();
    // The buffer is null-terminated and stays valid only until the text next changes.
    return fText.c_str();
}

void PMString::ReadPlatformWriteUnicode(IPMStream* stream, int32_t encoding)
{
    if (stream == nullptr)
        return;
    const std::string bytes = ReadToEnd(stream);
    // The bytes hold no zero byte, because ReadToEnd stops at one, so the Latin-1 branch's c_str
    // passes all of them.
    if (encoding == kEncodingUTF8)
        fText = HostSdk::Utf8Text::Decode(bytes);
    else
        fText = FromLatin1(bytes.c_str());
}

void PMString::SetTranslatable(bool16 translatable)
{
    // Any nonzero value is stored as kTrue.
    fTranslatable = translatable ? kTrue : kFalse;
}

bool16 PMString::IsTranslatable() const
{
    return fTranslatable;
}

bool PMString::IsEmpty() const
{
    return fText.empty();
}

bool PMString::operator==(const PMString& other) const
{
    return fText == other.fText;
}
