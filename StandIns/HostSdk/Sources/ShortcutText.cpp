/*
 * Converts between shortcut text such as "Ctrl+Shift+F5" and a VirtualKey plus modifier bits.
 * Parse splits the text at '+', treats every part but the last as a modifier and the last as the
 * key, and matches names without regard to case. Format writes the modifiers in the fixed order
 * Ctrl, Alt, Shift, followed by the key's name.
 */
#include "ShortcutText.h"

#include <vector>

namespace HostSdk {

namespace {

struct NamedKey {
    const char* name;
    char16_t code;  // the Windows virtual-key code
};

const NamedKey kNamedKeys[] = {
    {"F1", 0x70},       {"F2", 0x71},        {"F3", 0x72},     {"F4", 0x73},    {"F5", 0x74},
    {"F6", 0x75},       {"F7", 0x76},        {"F8", 0x77},     {"F9", 0x78},    {"F10", 0x79},
    {"F11", 0x7A},      {"F12", 0x7B},       {"F13", 0x7C},    {"F14", 0x7D},   {"F15", 0x7E},
    {"Tab", 0x09},      {"Enter", 0x0D},     {"Esc", 0x1B},    {"Space", 0x20}, {"Backspace", 0x08},
    {"Delete", 0x2E},   {"Insert", 0x2D},    {"Home", 0x24},   {"End", 0x23},   {"PageUp", 0x21},
    {"PageDown", 0x22}, {"Left", 0x25},      {"Up", 0x26},     {"Right", 0x27}, {"Down", 0x28}};

const struct {
    const char* name;
    int16_t bit;
} kModifiers[] = {{"Ctrl", kShortcutControl}, {"Alt", kShortcutAlt}, {"Shift", kShortcutShift}};

char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(const std::u16string& text, const char* name)
{
    size_t i = 0;
    for (; name[i] != '\0'; ++i)
        if (i >= text.size() || Lower(text[i]) != Lower(static_cast<char16_t>(name[i])))
            return false;
    return i == text.size();
}

std::vector<std::u16string> SplitAtPlus(const std::u16string& text)
{
    // The list starts with one empty part, so "" yields one empty key. "Ctrl++" yields Ctrl, "",
    // "", and the empty key fails, so '+' itself can never be the key.
    std::vector<std::u16string> parts(1);
    for (char16_t c : text) {
        if (c == u'+')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// One key name: a printable ASCII character but '+' and the blank, or a
// named key.
bool ParseKey(const std::u16string& text, VirtualKey& key, bool& named)
{
    // Lowercase letters become uppercase, so "ctrl+a" gives the character 'A' with the Ctrl bit.
    // The blank is excluded here and can only be given as "Space".
    if (text.size() == 1 && text[0] > u' ' && text[0] < 0x7F) {
        char16_t c = text[0];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        key.Set(VirtualKey::kCharacter, c);
        named = false;
        return true;
    }
    for (const NamedKey& entry : kNamedKeys) {
        if (SameName(text, entry.name)) {
            key.Set(VirtualKey::kNamed, entry.code);
            named = true;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ShortcutText::Parse(const std::u16string& text, VirtualKey& key, int16_t& modifiers,
                         bool& namedKey)
{
    const std::vector<std::u16string> parts = SplitAtPlus(text);
    int16_t bits = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        int16_t bit = 0;
        for (const auto& modifier : kModifiers)
            if (SameName(parts[i], modifier.name))
                bit = modifier.bit;
        // An unknown modifier, or one given twice as in "Ctrl+ctrl+X", fails the whole parse.
        if (bit == 0 || (bits & bit) != 0)
            return false;
        bits = static_cast<int16_t>(bits | bit);
    }
    VirtualKey parsed;
    bool named = false;
    // The outputs are assigned only after the key parses, so a failed parse leaves them as they
    // were.
    if (!ParseKey(parts.back(), parsed, named))
        return false;
    key = parsed;
    modifiers = bits;
    namedKey = named;
    return true;
}

std::string ShortcutText::Format(const VirtualKey& key, int16_t modifiers)
{
    std::string name;
    // A character key is written as itself only below 0x80. Any other key without a table entry
    // leaves the name empty, and Format then returns empty text whatever the modifiers.
    if (key.GetKind() == VirtualKey::kCharacter && key.GetCode() < 0x80) {
        name = std::string(1, static_cast<char>(key.GetCode()));
    } else if (key.GetKind() == VirtualKey::kNamed) {
        for (const NamedKey& entry : kNamedKeys)
            if (entry.code == key.GetCode())
                name = entry.name;
    }
    if (name.empty())
        return std::string();
    std::string text;
    // The order comes from kModifiers, not from the input: "Shift+Ctrl+x" parses and formats back
    // as "Ctrl+Shift+X".
    for (const auto& modifier : kModifiers)
        if ((modifiers & modifier.bit) != 0)
            text += std::string(modifier.name) + "+";
    return text + name;
}

}  // namespace HostSdk
