/*
 * Reads and writes job options as text: a fixed first line, then one key and its value per line,
 * split into words by QuotedWords. Parse fills a fresh JobOptions and copies it out only when the
 * whole text passed. On any error the caller's options stay untouched, and the error message names
 * the line. kFields drives both Parse and Format, so Format writes exactly the keys Parse accepts,
 * with name first.
 */
#include "JobOptions.h"

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "CallText.h"
#include "QuotedWords.h"
#include "Utf8Text.h"

namespace HostSdk {

const char* const JobOptions::kFirstLine = "HostSdk job options 1";

namespace {

// The whole word must be a finite number: "1.5x" fails the end-pointer check and "inf" fails
// isfinite.
bool ToNumber(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Accepts only the exact lowercase words.
bool ToFlag(const std::string& word, bool& value)
{
    if (word != "true" && word != "false")
        return false;
    value = word == "true";
    return true;
}

bool IsName(const std::string& text)
{
    // The size limit is in bytes and is checked before decoding.
    if (text.empty() || text.size() > JobOptions::kMaxNameBytes)
        return false;
    // Well-formed UTF-8 only: a round trip keeps it.
    return Utf8Text::Encode(Utf8Text::Decode(text)) == text;
}

// A field is either a number (kLength or kWeight, using number) or a flag (using flag); the other
// pointer is null and never read.
struct Field {
    const char* key;
    enum Kind { kLength, kFlag, kWeight } kind;
    double JobOptions::*number;
    bool JobOptions::*flag;
};

const Field kFields[] = {
    {"bleedTop", Field::kLength, &JobOptions::bleedTop, nullptr},
    {"bleedBottom", Field::kLength, &JobOptions::bleedBottom, nullptr},
    {"bleedInside", Field::kLength, &JobOptions::bleedInside, nullptr},
    {"bleedOutside", Field::kLength, &JobOptions::bleedOutside, nullptr},
    {"useDocumentBleed", Field::kFlag, nullptr, &JobOptions::useDocumentBleed},
    {"includeSlug", Field::kFlag, nullptr, &JobOptions::includeSlug},
    {"spreads", Field::kFlag, nullptr, &JobOptions::spreads},
    {"cropMarks", Field::kFlag, nullptr, &JobOptions::cropMarks},
    {"bleedMarks", Field::kFlag, nullptr, &JobOptions::bleedMarks},
    {"registrationMarks", Field::kFlag, nullptr, &JobOptions::registrationMarks},
    {"colorBars", Field::kFlag, nullptr, &JobOptions::colorBars},
    {"pageInformation", Field::kFlag, nullptr, &JobOptions::pageInformation},
    {"markOffset", Field::kLength, &JobOptions::markOffset, nullptr},
    {"markWeight", Field::kWeight, &JobOptions::markWeight, nullptr},
};

bool ParseField(const Field& field, const std::string& word, JobOptions& options)
{
    if (field.kind == Field::kFlag)
        return ToFlag(word, options.*field.flag);
    double value = 0;
    if (!ToNumber(word, value))
        return false;
    // A length may run from 0 up to kMaxLength inclusive, while a weight must be above 0: bleedTop
    // 0 passes, markWeight 0 fails.
    if (field.kind == Field::kLength ? !JobOptions::IsLength(value) : !JobOptions::IsWeight(value))
        return false;
    options.*field.number = value;
    return true;
}

// Expects at least one word, which Parse makes sure of.
bool ParseLine(const std::vector<std::string>& words, JobOptions& options, bool& named,
               std::string& reason)
{
    const std::string& key = words[0];
    if (key == "name") {
        // The name must be exactly one word after the key.
        if (words.size() != 2 || !IsName(words[1])) {
            reason = "name: one text in UTF-8";
            return false;
        }
        options.name = words[1];
        named = true;
        return true;
    }
    for (const Field& field : kFields) {
        if (key != field.key)
            continue;
        // A wrong word count and a bad value both give the field's own message.
        if (words.size() == 2 && ParseField(field, words[1], options))
            return true;
        reason = key + (field.kind == Field::kFlag     ? ": true or false"
                        : field.kind == Field::kLength ? ": a length from 0 to 15552"
                                                       : ": a weight above 0, at most 100");
        return false;
    }
    reason = "unknown key \"" + key + "\"";
    return false;
}

// The text's lines without their line ends (LF or CR LF).
std::vector<std::string> Lines(const std::string& text)
{
    // A final line end adds no empty line, but blank lines in between are kept: "a\n\nb\n" gives
    // "a", "", "b".
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

bool JobOptions::IsLength(double value)
{
    return std::isfinite(value) && value >= 0 && value <= kMaxLength;
}

bool JobOptions::IsWeight(double value)
{
    return std::isfinite(value) && value > 0 && value <= kMaxWeight;
}

bool JobOptions::Parse(const std::string& text, JobOptions& options, std::string& error)
{
    // The size is checked before any splitting.
    if (text.size() > kMaxFileBytes) {
        error = "more than 1 MiB";
        return false;
    }
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines[0] != kFirstLine) {
        error = std::string("line 1: not \"") + kFirstLine + "\"";
        return false;
    }
    JobOptions parsed;
    bool named = false;
    std::set<std::string> seen;
    // Index 0 is the first line, so errors report the line as n + 1.
    for (size_t n = 1; n < lines.size(); ++n) {
        std::vector<std::string> words;
        // This default message stands when Split fails.
        std::string reason = "unclosed quote or bad escape";
        bool good = QuotedWords::Split(lines[n], words);
        // A line that splits into no words is passed over without error.
        if (good && !words.empty()) {
            // Each key may appear once, name included; a repeat fails even when it carries the
            // same value.
            if (!seen.insert(words[0]).second) {
                reason = "\"" + words[0] + "\" given twice";
                good = false;
            } else {
                good = ParseLine(words, parsed, named, reason);
            }
        }
        if (!good) {
            error = "line " + std::to_string(n + 1) + ": " + reason;
            return false;
        }
    }
    // The name is required; fields left out keep their JobOptions defaults.
    if (!named) {
        error = "no name";
        return false;
    }
    options = parsed;
    return true;
}

std::string JobOptions::Format() const
{
    // Writes every key in kFields order, so the output always lists all fields, each once.
    std::string text = std::string(kFirstLine) + "\nname " + QuoteText(name) + "\n";
    for (const Field& field : kFields) {
        text += field.key;
        text += ' ';
        if (field.kind == Field::kFlag)
            text += this->*field.flag ? "true" : "false";
        else
            text += NumberText(this->*field.number);
        text += '\n';
    }
    return text;
}

}  // namespace HostSdk
