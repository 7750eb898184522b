/*
 * Turns call arguments and results into ledger text: quoted UTF-8 strings, ids in decimal or hex,
 * doubles, and comma-joined argument lists.
 */
#include "CallText.h"

#include <charconv>
#include <cstdio>

#include "PMString.h"
#include "Utf8Text.h"

namespace HostSdk {

std::string QuoteText(const std::string& utf8)
{
    std::string out = "\"";
    // Works byte by byte, so multi-byte UTF-8 passes through unchanged; a"b becomes "a\"b".
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string QuoteText(const PMString& text)
{
    return QuoteText(Utf8Text::Encode(text));
}

std::string IdText(uint32_t id)
{
    return std::to_string(id);
}

std::string HexText(uint32_t id)
{
    // 16 bytes hold "0x", up to eight hex digits of a 32-bit id and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", id);
    return text;
}

std::string NumberText(double value)
{
    char text[32];
    // to_chars with no format gives the shortest form that round-trips, independent of the locale,
    // and 32 bytes fit any double written that way.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string JoinArguments(std::initializer_list<std::string> arguments)
{
    std::string out;
    for (const std::string& argument : arguments) {
        if (!out.empty())
            out += ", ";
        out += argument;
    }
    return out;
}

}  // namespace HostSdk
