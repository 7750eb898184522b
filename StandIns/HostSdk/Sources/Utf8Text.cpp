/*
 * Converts text between UTF-8 bytes and UTF-16 code units. Decode reads one UTF-8 sequence at a
 * time with DecodeOne and turns code points above U+FFFF into surrogate pairs with AppendPair.
 * Surrogate halves written as their own three-byte sequences are joined when a high half is
 * directly followed by a low one. Malformed bytes and unpaired halves become U+FFFD in either
 * direction. Encode reverses the mapping, and its PMString overload copies the string's UTF-16
 * buffer before encoding.
 */
#include "Utf8Text.h"

#include "PMString.h"

namespace HostSdk {

namespace {

const char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx, so masking off the top two bits must leave
    // exactly 0x80.
    return (byte & 0xC0) == 0x80;
}

bool IsHighHalf(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowHalf(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One sequence at `i`: its code point (a surrogate half as itself), or
// U+FFFD for a malformed one; `i` moves past what was used.
char32_t DecodeOne(const unsigned char* bytes, size_t size, size_t& i)
{
    // The lead byte is always consumed, so a byte that starts no valid sequence (0x80 to 0xC1, or
    // 0xF5 to 0xFF) costs exactly one position. The caller's loop therefore always advances.
    const unsigned char lead = bytes[i++];
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t value = 0;
    unsigned char low = 0x80;  // the second byte's range, against overlong
    unsigned char high = 0xBF;  // forms and values above U+10FFFF
    // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms of
    // ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // After 0xE0, a second byte below 0xA0 would encode a value under 0x800 in three bytes,
        // which is an overlong form.
        if (lead == 0xE0)
            low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        // After 0xF4, a second byte above 0x8F would give a value above U+10FFFF. After 0xF0, a
        // second byte below 0x90 would give an overlong form.
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kReplacement;
    }
    // On a bad or missing continuation byte, the loop stops without consuming that byte, so the
    // next sequence starts there. For example, C3 41 yields U+FFFD and then 'A'.
    for (int k = 1; k < length; ++k) {
        if (i >= size || !IsContinuation(bytes[i]) ||
            (k == 1 && (bytes[i] < low || bytes[i] > high)))
            return kReplacement;
        // Each continuation adds six bits. For C3 A9: value starts at 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9.
        value = (value << 6) | (bytes[i++] & 0x3F);
    }
    return value;
}

// The precondition is that c lies between 0x10000 and 0x10FFFF. For U+1F600: c becomes 0xF600, the
// high half is 0xD800 + 0x3D = 0xD83D, and the low half is 0xDC00 + 0x200 = 0xDE00.
void AppendPair(std::u16string& out, char32_t c)
{
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

}  // namespace

std::u16string Utf8Text::Decode(const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::u16string out;
    // The reserve is an upper bound, since each input byte yields at most one UTF-16 unit.
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const char32_t c = DecodeOne(bytes, size, i);
        if (c >= 0x10000) {
            AppendPair(out, c);
        } else if (IsHighHalf(c)) {
            // The next sequence is decoded into a copy of the index. If it is not a low half,
            // nothing past the high half has been used, and the next loop decodes that sequence
            // normally.
            size_t next = i;
            // At the end of the input, 0 stands in for the second half. It is never a low half, so
            // a trailing high half becomes U+FFFD.
            const char32_t second = next < size ? DecodeOne(bytes, size, next) : 0;
            if (IsLowHalf(second)) {
                out += static_cast<char16_t>(c);
                out += static_cast<char16_t>(second);
                i = next;
            } else {
                out += kReplacement;
            }
        } else if (IsLowHalf(c)) {
            // A low half with no high half before it is unpaired.
            out += kReplacement;
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf8Text::Encode(const std::u16string& text)
{
    std::string out;
    // The reserve is a lower bound, since each unit yields one to three bytes, or four for a pair.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighHalf(c) && i + 1 < text.size() && IsLowHalf(text[i + 1])) {
            // This joins a valid pair back into one code point. D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighHalf(c) || IsLowHalf(c)) {
            // A lone half becomes U+FFFD, which is written below as EF BF BD.
            c = kReplacement;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8Text::Encode(const PMString& text)
{
    int32_t count = 0;
    const char16_t* units = text.GrabUTF16Buffer(&count);
    // The units are copied into a u16string of the reported length.
    return Encode(std::u16string(units, static_cast<size_t>(count)));
}

}  // namespace HostSdk
