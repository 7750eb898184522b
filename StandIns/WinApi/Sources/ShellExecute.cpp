// Shell execution recorded in a ledger, and the program of a document's
// association found in the registry.
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "StandInFiles.h"
#include "StandInShell.h"

namespace {

// ShellExecuteW and FindExecutableW treat any answer of 32 or less as a failure, so this success
// value only has to be above 32.
const intptr_t kSuccess = 42;

HINSTANCE Answer(intptr_t value)
{
    // The returned HINSTANCE carries a result code, not a real module handle.
    return reinterpret_cast<HINSTANCE>(value);
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A scheme as RFC 3986 has it, of two or more characters (one is a drive).
bool IsWebAddress(const std::u16string& text)
{
    const size_t colon = text.find(u':');
    if (colon == std::u16string::npos || colon < 2 || !IsAsciiLetter(text[0]))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        const char16_t c = text[i];
        if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

bool IsAbsolute(const std::u16string& path)
{
    // Absolute means a drive with a separator ("C:\a") or a leading double separator
    // ("\\server\share"); "C:a" or "\a" count as relative and get the folder prefixed.
    return (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == u':' &&
            (path[2] == u'\\' || path[2] == u'/')) ||
           (path.size() >= 2 && (path[0] == u'\\' || path[0] == u'/') && (path[1] == u'\\' || path[1] == u'/'));
}

std::u16string InFolder(const std::u16string& file, LPCWSTR directory)
{
    // With no folder given, or an empty one, the file is used exactly as passed.
    if (IsAbsolute(file) || !directory || !*directory)
        return file;
    std::u16string path = directory;
    // The folder is known to be non-empty here, so back() is valid; "D:\work" and "a.txt" give
    // "D:\work\a.txt".
    if (path.back() != u'\\' && path.back() != u'/')
        path += u'\\';
    return path + file;
}

bool Exists(const std::u16string& path)
{
    StandIn::ResolvedPath resolved;
    StandIn::FileStatus status;
    // A path that fails to resolve and one that fails to stat both read as missing.
    return StandIn::ResolvePath(path.c_str(), resolved) && StandIn::StatPath(resolved.posix, status);
}

// Percent escapes keep every field on its line: '%', tab, CR, LF and other
// control bytes are escaped; "-" stands for a null text, "+" starts a text.
std::string Field(LPCWSTR text)
{
    // "-" for null and "+" for empty text keep the two apart when Unfield reads them back.
    if (!text)
        return "-";
    static const char digits[] = "0123456789ABCDEF";
    std::string field = "+";
    for (unsigned char c : StandIn::ToUtf8(text)) {
        // Only control bytes, '%' and DEL are escaped, so a tab becomes "%09"; UTF-8 bytes of 0x80
        // and above pass through unchanged.
        if (c < 0x20 || c == '%' || c == 0x7F) {
            field += '%';
            field += digits[c >> 4];
            field += digits[c & 15];
        } else {
            field += char(c);
        }
    }
    return field;
}

std::optional<std::u16string> Unfield(const std::string& field)
{
    // Any field not starting with '+' (including "-") reads back as null.
    if (field.empty() || field[0] != '+')
        return std::nullopt;
    std::string text;
    for (size_t i = 1; i < field.size(); ++i) {
        // A '%' without two following characters is copied as it stands rather than decoded.
        if (field[i] == '%' && i + 2 < field.size()) {
            text += char(std::strtol(field.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            text += field[i];
        }
    }
    return StandIn::ToUtf16(text);
}

std::string OwnerOf(HWND owner)
{
    if (!owner)
        return "none";
    // Only the desktop window is told apart; every other non-null owner is recorded as "window".
    return owner == GetDesktopWindow() ? "desktop" : "window";
}

// One write with O_APPEND: records of several processes never interleave.
void Record(const std::string& line)
{
    const std::string folder = StandIn::Root() + "/shell";
    // A failing mkdir (the folder already exists, for one) is not checked; open below decides
    // whether the record is written.
    mkdir(folder.c_str(), 0700);
    const int fd = open(StandIn::ShellExecuteLedgerPath().c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // If the ledger cannot be opened, the record is dropped without any error reaching the caller.
    if (fd < 0)
        return;
    ssize_t ignored = write(fd, line.data(), line.size());
    (void)ignored;
    close(fd);
}

std::u16string QueryText(HKEY root, const std::u16string& subKey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::u16string();
    DWORD type = 0;
    DWORD bytes = 0;
    std::u16string text;
    // The first query only learns the type and the byte size; a value shorter than one UTF-16 unit
    // is treated as empty.
    if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes >= 2) {
        text.resize(bytes / 2);
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(&text[0]),
                             &bytes) != ERROR_SUCCESS)
            text.clear();
        // The second query may report fewer bytes than the first, so the text is cut to whichever
        // size is smaller.
        text.resize(std::min<size_t>(bytes / 2, text.size()));
        // Stored strings usually end in one or more null units, which are stripped here.
        while (!text.empty() && text.back() == 0)
            text.pop_back();
    }
    RegCloseKey(key);
    return text;
}

std::u16string ExpandVariables(const std::u16string& text)
{
    std::u16string expanded;
    size_t i = 0;
    while (i < text.size()) {
        // A '%' with no closing '%' later on is copied literally.
        const size_t end = text[i] == u'%' ? text.find(u'%', i + 1) : std::u16string::npos;
        if (end == std::u16string::npos) {
            expanded += text[i++];
            continue;
        }
        const std::string name = StandIn::ToUtf8(text.substr(i + 1, end - i - 1));
        std::string upper;
        for (char c : name)
            upper += char(c >= 'a' && c <= 'z' ? c - 32 : c);
        const char* value = std::getenv(name.c_str());
        // SystemRoot and windir always expand to C:\Windows, whatever the environment holds;
        // "%SystemRoot%\a.exe" gives "C:\Windows\a.exe".
        if (upper == "SYSTEMROOT" || upper == "WINDIR")
            expanded += u"C:\\Windows";
        else if (value)
            expanded += StandIn::ToUtf16(value);
        else
            expanded += text.substr(i, end - i + 1);
        i = end + 1;
    }
    return expanded;
}

// The program a command names: its quoted start, or its first word.
std::u16string ProgramOf(const std::u16string& command)
{
    size_t start = command.find_first_not_of(u" \t");
    if (start == std::u16string::npos)
        return std::u16string();
    if (command[start] == u'"') {
        const size_t end = command.find(u'"', start + 1);
        // For "\"C:\Program Files\a.exe\" \"%1\"" the quoted part is returned; an unclosed quote
        // takes the rest of the command.
        return command.substr(start + 1, end == std::u16string::npos ? end : end - start - 1);
    }
    const size_t end = command.find_first_of(u" \t", start);
    return command.substr(start, end == std::u16string::npos ? end : end - start);
}

std::u16string ExtensionOf(const std::u16string& path)
{
    const size_t separator = path.find_last_of(u"\\/");
    const size_t dot = path.find_last_of(u'.');
    // A dot before the last separator belongs to a folder, so "a.d\file" has no extension; the
    // result includes the dot, as in ".txt".
    if (dot == std::u16string::npos || (separator != std::u16string::npos && dot < separator))
        return std::u16string();
    return path.substr(dot);
}

}  // namespace

std::string StandIn::ShellExecuteLedgerPath()
{
    return Root() + "/shell/ShellExecute.ledger";
}

std::vector<StandIn::ShellExecuteRecord> StandIn::ShellExecuteLedger()
{
    std::vector<ShellExecuteRecord> records;
    std::ifstream in(ShellExecuteLedgerPath());
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        // Field text never contains a tab because Field escapes it, so any line without exactly
        // seven fields is malformed and skipped.
        if (fields.size() != 7)
            continue;
        ShellExecuteRecord record;
        record.owner = fields[0];
        record.verb = Unfield(fields[1]);
        record.file = Unfield(fields[2]);
        record.parameters = Unfield(fields[3]);
        record.directory = Unfield(fields[4]);
        record.showCommand = std::atoi(fields[5].c_str());
        record.answer = std::atol(fields[6].c_str());
        records.push_back(record);
    }
    return records;
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                        LPCWSTR directory, INT showCommand)
{
    intptr_t answer = kSuccess;
    if (!file || !*file)
        answer = SE_ERR_FNF;
    else if (!IsWebAddress(file) && !Exists(InFolder(file, directory)))
        answer = SE_ERR_FNF;
    // Every call is recorded, failures included, before the last error is set.
    Record(OwnerOf(owner) + "\t" + Field(verb) + "\t" + Field(file) + "\t" + Field(parameters) +
           "\t" + Field(directory) + "\t" + std::to_string(showCommand) + "\t" +
           std::to_string(answer) + "\n");
    if (answer <= 32)
        StandIn::Fail(DWORD(answer));
    return Answer(answer);
}

HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result)
{
    // The result is cleared first, so every failure leaves it as an empty string.
    if (result)
        result[0] = 0;
    if (!file || !result)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), Answer(SE_ERR_FNF);
    const std::u16string document = InFolder(file, directory);
    if (!Exists(document))
        return StandIn::Fail(ERROR_FILE_NOT_FOUND), Answer(SE_ERR_FNF);
    const std::u16string extension = ExtensionOf(document);
    // The association is followed in steps: the extension's default value names a type, whose
    // shell\open\command default value holds the command; an empty link at any step gives no
    // program.
    const std::u16string type = extension.empty() ? std::u16string() : QueryText(HKEY_CLASSES_ROOT, extension);
    const std::u16string command =
        type.empty() ? std::u16string() : QueryText(HKEY_CLASSES_ROOT, type + u"\\shell\\open\\command");
    // Variables are expanded only in the program part, after it is cut out of the command.
    const std::u16string program = ExpandVariables(ProgramOf(command));
    if (program.empty())
        return StandIn::Fail(ERROR_NO_ASSOCIATION), Answer(SE_ERR_NOASSOC);
    // The result holds MAX_PATH units: a longer program fails whole, since
    // the part that fits may name another program.
    if (program.size() >= MAX_PATH)
        return StandIn::Fail(ERROR_FILENAME_EXCED_RANGE), Answer(SE_ERR_PNF);
    program.copy(result, program.size());
    // The program is shorter than MAX_PATH, so this terminator still falls inside the result.
    result[program.size()] = 0;
    return Answer(kSuccess);
}
