/*
 * Parses a line-based text description into a DocumentDescription. Each line is split into words,
 * with quotes allowed, and its first word picks the field that the remaining words fill. Numbers
 * must use the whole word, lengths must lie in range, and names must be well-formed UTF-8 within a
 * byte limit. The first bad line stops parsing and reports its line number and reason. Work goes
 * into a local copy, so the caller's document changes only when the whole text parses and includes
 * a name line. A repeated key overwrites the earlier value, except font lines, which add up.
 */
#include "DocumentDescription.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "QuotedWords.h"
#include "Utf8Text.h"

namespace HostSdk {

namespace {

// from_chars must consume the entire word, so "12pt", " 12" and "+12" fail; isfinite then also
// rejects "inf" and "nan", which from_chars would accept.
bool ToNumber(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// A value too large for int64_t makes from_chars report out of range, so the word is rejected
// instead of being clipped.
bool ToInteger(const std::string& word, int64_t& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Bleed and slug pass mayBeZero true, so 0 is allowed; page size passes false, so it must be above
// 0.
bool IsLength(double value, bool mayBeZero)
{
    return (mayBeZero ? value >= 0 : value > 0) && value <= DocumentDescription::kMaxLength;
}

// Four lengths (bleed, slug) from the words after the key.
bool ReadFour(const std::vector<std::string>& words, double out[4])
{
    // Exactly the key plus four values; three or five values reject the line.
    if (words.size() != 5)
        return false;
    // All four values are checked before any is stored, so a bad fourth value leaves the target
    // array as it was.
    double values[4];
    for (int k = 0; k < 4; ++k)
        if (!ToNumber(words[k + 1], values[k]) || !IsLength(values[k], true))
            return false;
    for (int k = 0; k < 4; ++k)
        out[k] = values[k];
    return true;
}

bool IsText(const std::string& text)
{
    // The limit counts UTF-8 bytes, not characters.
    if (text.empty() || text.size() > DocumentDescription::kMaxNameBytes)
        return false;
    // Well-formed UTF-8 only: a round trip keeps it.
    return Utf8Text::Encode(Utf8Text::Decode(text)) == text;
}

// Sets the message and returns false in one step, so each error branch in ParseLine is a single
// return.
bool Fail(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

// words must hold at least one word, which Parse ensures; named is set only by a valid name line.
bool ParseLine(const std::vector<std::string>& words, DocumentDescription& document,
               bool& named, std::string& reason)
{
    const std::string& key = words[0];
    if (key == "name") {
        if (words.size() != 2 || !IsText(words[1]))
            return Fail(reason, "name: one text in UTF-8");
        document.name = words[1];
        named = true;
    } else if (key == "pages") {
        int64_t count = 0;
        if (words.size() != 2 || !ToInteger(words[1], count) || count < 1 ||
            count > DocumentDescription::kMaxPages)
            return Fail(reason, "pages: a count from 1 to 9999");
        document.pageCount = static_cast<int32_t>(count);
    } else if (key == "size") {
        double width = 0;
        double height = 0;
        if (words.size() != 3 || !ToNumber(words[1], width) || !ToNumber(words[2], height) ||
            !IsLength(width, false) || !IsLength(height, false))
            return Fail(reason, "size: width and height in points, above 0");
        document.pageWidth = width;
        document.pageHeight = height;
    } else if (key == "bleed" || key == "slug") {
        if (!ReadFour(words, key == "bleed" ? document.bleed : document.slug))
            return Fail(reason, key + ": four lengths in points, top, bottom, inside, outside");
    } else if (key == "font") {
        if (words.size() != 3 || !IsText(words[1]) ||
            (words[2] != "present" && words[2] != "missing"))
            return Fail(reason, "font: a name, then present or missing");
        // The limit is checked before the push, so the list never grows past kMaxFonts. The same
        // font name may appear twice and is then kept as two entries.
        if (document.fonts.size() >= DocumentDescription::kMaxFonts)
            return Fail(reason, "font: more than 1000 fonts");
        document.fonts.push_back({words[1], words[2] == "missing"});
    } else if (key == "unit") {
        int64_t unit = 0;
        // Bounded to 0..UINT32_MAX before the cast, so the ClassID keeps the exact written value.
        if (words.size() != 2 || !ToInteger(words[1], unit) || unit < 0 || unit > UINT32_MAX)
            return Fail(reason, "unit: a unit code");
        document.unit = static_cast<ClassID>(unit);
    } else {
        // An unrecognised key rejects the whole text, not just that line.
        return Fail(reason, "unknown key \"" + key + "\"");
    }
    return true;
}

}  // namespace

bool DocumentDescription::Parse(const std::string& text, DocumentDescription& document,
                                std::string& error)
{
    DocumentDescription parsed;
    bool named = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        std::string reason = "unclosed quote or bad escape";
        if (!QuotedWords::Split(line, words) ||
            (!words.empty() && !ParseLine(words, parsed, named, reason))) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    if (!named) {
        error = "no name";
        return false;
    }
    // Reached only after every line parsed and a name was seen.
    document = parsed;
    return true;
}

}  // namespace HostSdk
