/*
 * Converts between Qt text and the framework's UTF-8, in which a character above U+FFFF is written
 * as two three-byte encoded surrogates. Encode writes each UTF-16 unit separately when the text
 * holds surrogates. Decode rewrites each encoded surrogate pair as a four-byte sequence before
 * handing the bytes to Qt's decoder. Both fall back to Qt's own conversion when the special form
 * cannot occur.
 */
#include "FrameworkUtf8.h"

#include <cstring>

namespace {

bool HasSurrogates(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// One, two or three bytes by unit value: U+00E9 gives C3 A9, and the surrogate D83D gives ED A0
// BD.
void AppendUnit(QByteArray& out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

bool IsFollower(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// ED A0..AF xx: a high surrogate; ED B0..BF xx: a low one.
bool IsEncodedSurrogate(const unsigned char* at, unsigned char low, unsigned char high)
{
    return at[0] == 0xED && at[1] >= low && at[1] <= high && IsFollower(at[2]);
}

char16_t SurrogateAt(const unsigned char* at)
{
    // The lead byte ED always carries the D, so only the two follower bytes add bits.
    return char16_t(0xD000 | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
}

void AppendCodePoint(QByteArray& out, char32_t codePoint)
{
    out += char(0xF0 | (codePoint >> 18));
    out += char(0x80 | ((codePoint >> 12) & 0x3F));
    out += char(0x80 | ((codePoint >> 6) & 0x3F));
    out += char(0x80 | (codePoint & 0x3F));
}

}  // namespace

namespace FrameworkUtf8 {

QByteArray Encode(const QString& text)
{
    // Without surrogates the two forms are the same bytes.
    if (!HasSurrogates(text))
        return text.toUtf8();
    QByteArray out;
    // No unit takes more than three bytes.
    out.reserve(text.size() * 3);
    for (const QChar c : text)
        AppendUnit(out, c.unicode());
    return out;
}

QString Decode(const char* bytes)
{
    const size_t length = std::strlen(bytes);
    // Every encoded surrogate starts with byte 0xED.
    if (!std::memchr(bytes, 0xED, length))
        return QString::fromUtf8(bytes, int(length));
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = at + length;
    QByteArray standard;
    standard.reserve(int(length));
    while (at < end) {
        // Only a high surrogate followed by a low one is combined; lone ones are copied byte by
        // byte for Qt to treat as malformed. For example, ED A0 BD ED B8 80 gives D83D and DE00,
        // hence U+1F600, written F0 9F 98 80.
        if (end - at >= 6 && IsEncodedSurrogate(at, 0xA0, 0xAF) && IsEncodedSurrogate(at + 3, 0xB0, 0xBF)) {
            const char32_t high = SurrogateAt(at), low = SurrogateAt(at + 3);
            AppendCodePoint(standard, 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
            at += 6;
        } else {
            standard += char(*at++);
        }
    }
    return QString::fromUtf8(standard);
}

}  // namespace FrameworkUtf8
