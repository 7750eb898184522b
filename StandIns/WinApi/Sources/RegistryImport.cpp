// Registry text in the form of the registry editor's files: how a fresh
// registry is seeded and how tests fill their own.
#include <cctype>
#include <string>
#include <vector>

#include "RegistryStore.h"
#include "StandIn.h"
#include "StandInRegistry.h"
#include "winerror.h"
#include "winreg.h"

namespace StandIn {
namespace Registry {

namespace {

// Each byte is cast to unsigned char, so bytes at or above 0x80 do not reach isspace as negative
// values. The trailing '\r' of a CRLF line is trimmed as blank.
std::string Trim(const std::string& text)
{
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// The physical lines joined where a line of bytes ends with '\', each with
// the number of its first physical line.
struct Line {
    int number;
    std::string text;
};

// For example, the lines "\"a\"=hex:01,\" and "  02" become one line "\"a\"=hex:01,02" numbered
// with the first line's number.
std::vector<Line> LogicalLines(const std::string& text)
{
    std::vector<Line> lines;
    bool continuing = false;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        // A final line without '\n' ends at the text's end. `start` then passes the size and the
        // loop stops.
        start = end + 1;
        ++number;
        if (continuing)
            lines.back().text += line;
        else
            lines.push_back(Line{number, line});
        // A line continues only when the joined text holds "=hex" and is not a key line. A later
        // piece of a hex list keeps the run going even though it has no "=hex" of its own.
        continuing = !line.empty() && line.back() == '\\' && line.front() != '[' &&
                     lines.back().text.find("=hex") != std::string::npos;
        if (continuing)
            lines.back().text.pop_back();
    }
    return lines;
}

// These are the same three roots that KeyFolder treats as predefined, each under its full and its
// short name.
bool RootOf(const std::string& name, HKEY& root)
{
    if (name == "HKEY_CLASSES_ROOT" || name == "HKCR")
        root = HKEY_CLASSES_ROOT;
    else if (name == "HKEY_CURRENT_USER" || name == "HKCU")
        root = HKEY_CURRENT_USER;
    else if (name == "HKEY_LOCAL_MACHINE" || name == "HKLM")
        root = HKEY_LOCAL_MACHINE;
    else
        return false;
    return true;
}

// A quoted text from `pos` (at its opening quote) with \\ and \" escapes;
// `pos` ends behind the closing quote.
bool QuotedText(const std::string& line, size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"')
            return ++pos, true;
        if (c == '\\' && pos + 1 < line.size())
            c = line[++pos];
        text += c;
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// At most 8 digits, so "ffffffff" fits in 32 bits and a ninth digit is refused. Empty text is
// refused too.
bool HexNumber(const std::string& text, uint32_t& value)
{
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        value = (value << 4) | uint32_t(digit);
    }
    return true;
}

// "01,02,ff" (blanks allowed around the commas); the empty list is no bytes.
bool HexBytes(const std::string& text, std::vector<uint8_t>& bytes)
{
    std::string compact;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            compact += c;
    if (compact.empty())
        return true;
    size_t start = 0;
    while (start <= compact.size()) {
        size_t end = compact.find(',', start);
        if (end == std::string::npos)
            end = compact.size();
        uint32_t byte = 0;
        if (end - start > 2 || !HexNumber(compact.substr(start, end - start), byte))
            return false;
        bytes.push_back(uint8_t(byte));
        start = end + 1;
    }
    return true;
}

// The text becomes UTF-16 little-endian with a terminating zero unit. For example, "ab" gives the
// 6 bytes 61 00 62 00 00 00.
std::vector<uint8_t> TextData(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : ToUtf16(text) + u'\0') {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    return bytes;
}

bool ValueData(const std::string& text, DWORD& type, std::vector<uint8_t>& data)
{
    size_t pos = 0;
    std::string string;
    uint32_t number = 0;
    // A quoted value must end at its closing quote. Anything after it makes the data unreadable.
    if (!text.empty() && text[0] == '"') {
        if (!QuotedText(text, pos, string) || pos != text.size())
            return false;
        type = REG_SZ;
        data = TextData(string);
        return true;
    }
    if (text.compare(0, 6, "dword:") == 0) {
        if (!HexNumber(text.substr(6), number))
            return false;
        type = REG_DWORD;
        // The number is stored little-endian: "dword:0000002a" gives 2a 00 00 00.
        data = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)};
        return true;
    }
    if (text.compare(0, 4, "hex:") == 0) {
        type = REG_BINARY;
        return HexBytes(text.substr(4), data);
    }
    const size_t close = text.find("):");
    // "hex(N):" takes N as the value's type, read as a hex number, and the rest as its bytes.
    if (text.compare(0, 4, "hex(") == 0 && close != std::string::npos) {
        if (!HexNumber(text.substr(4, close - 4), number))
            return false;
        type = number;
        return HexBytes(text.substr(close + 2), data);
    }
    return false;
}

// The folder of the last key line is kept between lines, and every value line is written into it.
class Importer {
public:
    Importer(const std::string& registry) : mRegistry(registry) {}

    // An empty text on success, else what is wrong with the line.
    std::string Take(const std::string& line)
    {
        // Comments, blank lines and the two header forms are skipped. The header is compared on
        // its first 24 characters only.
        if (line.empty() || line[0] == ';' || line.compare(0, 24, "Windows Registry Editor ") == 0 ||
            line == "REGEDIT4")
            return std::string();
        if (line[0] == '[')
            return Key(line);
        return Value(line);
    }

private:
    std::string Key(const std::string& line)
    {
        // The folder is cleared first, so after a bad key line the values that follow are refused.
        mFolder.clear();
        if (line.back() != ']')
            return "a key line ends with ']'";
        const std::string path = line.substr(1, line.size() - 2);
        if (!path.empty() && path[0] == '-')
            return "removing keys is not supported";
        // Without a backslash, substr with npos takes the whole path as the root name.
        const size_t slash = path.find('\\');
        HKEY root = nullptr;
        if (!RootOf(path.substr(0, slash), root))
            return "unknown root key";
        std::vector<std::u16string> pieces;
        if (!SplitKeyPath(slash == std::string::npos ? std::u16string() : ToUtf16(path.substr(slash + 1)),
                          pieces))
            return "a key name is longer than 255 units";
        std::string folder;
        if (RootFolder(mRegistry, root, folder) != ERROR_SUCCESS)
            return "the root key cannot be opened";
        // Every piece of the path is made in turn with an empty class. MakeSubkey's made flag is
        // not used here.
        for (const std::u16string& piece : pieces) {
            bool created = false;
            std::string subkey;
            if (MakeSubkey(folder, piece, std::u16string(), subkey, created) != ERROR_SUCCESS)
                return "the key cannot be made";
            folder = subkey;
        }
        mFolder = folder;
        return std::string();
    }

    std::string Value(const std::string& line)
    {
        if (mFolder.empty())
            return "a value outside a key";
        size_t pos = 0;
        std::string name;
        // '@' gives the empty name.
        if (line[0] == '@')
            pos = 1;
        else if (!QuotedText(line, pos, name))
            return "a value name is '@' or quoted";
        // Blanks are allowed between the name and '='.
        const size_t equals = line.find_first_not_of(" \t", pos);
        if (equals == std::string::npos || line[equals] != '=')
            return "'=' expected after the value name";
        DWORD type = 0;
        std::vector<uint8_t> data;
        if (!ValueData(Trim(line.substr(equals + 1)), type, data))
            return "the value's data cannot be read";
        const std::u16string valueName = ToUtf16(name);
        // Each value is written through its own ChangeStore, so the values before a failing line
        // stay written.
        const DWORD result = ChangeStore(mFolder, [&](Store& store) -> DWORD {
            PutValue(store, valueName, type, data);
            return ERROR_SUCCESS;
        });
        return result == ERROR_SUCCESS ? std::string() : "the value cannot be written";
    }

    std::string mRegistry;
    std::string mFolder;
};

}  // namespace

// A UTF-8 byte order mark is dropped. Import stops at the first bad line and reports it by the
// number of its first physical line.
bool ImportInto(const std::string& registry, const std::string& text, std::string* error)
{
    std::string body = text;
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0)
        body.erase(0, 3);
    Importer importer(registry);
    for (const Line& line : LogicalLines(body)) {
        const std::string problem = importer.Take(line.text);
        if (!problem.empty()) {
            if (error)
                *error = "line " + std::to_string(line.number) + ": " + problem;
            return false;
        }
    }
    return true;
}

}  // namespace Registry

bool ImportRegistryText(const std::string& text, std::string* error)
{
    // The text goes into the registry folder that the registry calls use, made by RegistryFolder
    // when needed.
    std::string registry;
    if (Registry::RegistryFolder(registry) != ERROR_SUCCESS) {
        if (error)
            *error = "the registry cannot be made";
        return false;
    }
    return Registry::ImportInto(registry, text, error);
}

}  // namespace StandIn
