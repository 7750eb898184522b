// The process's command line and its splitting by the Windows rules. A POSIX
// process has an argument vector and no command line, so the line is rebuilt
// from the vector with the quoting that splitting undoes.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StandIn.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The program name: up to the closing double quote when the line starts with
// one, else up to the first blank or tab. Backslashes mean nothing here.
size_t ReadProgram(const std::u16string& line, std::u16string& program)
{
    size_t i = 0;
    if (!line.empty() && line[0] == u'"') {
        const size_t close = line.find(u'"', 1);
        program = line.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
        return close == std::u16string::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i]))
        ++i;
    program = line.substr(0, i);
    return i;
}

// One argument from position i on (i at its first character); returns the
// position after it.
size_t ReadArgument(const std::u16string& line, size_t i, std::u16string& argument)
{
    bool quoted = false;
    while (i < line.size()) {
        const char16_t c = line[i];
        if (IsBlank(c) && !quoted)
            break;
        if (c == u'\\') {
            size_t n = 0;
            while (i + n < line.size() && line[i + n] == u'\\')
                ++n;
            if (i + n < line.size() && line[i + n] == u'"') {
                argument.append(n / 2, u'\\');
                i += n;
                if (n % 2 == 1) {
                    argument += u'"';
                    ++i;
                }
                // With an even count the quote is read next as a delimiter.
            } else {
                argument.append(n, u'\\');
                i += n;
            }
        } else if (c == u'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                argument += u'"';
                quoted = false;
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            argument += c;
            ++i;
        }
    }
    return i;
}

std::vector<std::u16string> Split(const std::u16string& line)
{
    std::vector<std::u16string> arguments(1);
    size_t i = ReadProgram(line, arguments[0]);
    for (;;) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        arguments.emplace_back();
        i = ReadArgument(line, i, arguments.back());
    }
    return arguments;
}

std::u16string ExecutablePath()
{
    std::vector<WCHAR> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    return std::u16string(buffer.data(), n);
}

// The program as CommandLineToArgvW reads it back: quoted when it holds a
// blank or a tab or is empty (a line starting with a blank would give an
// empty program anyway). A double quote in it cannot be written.
std::u16string QuoteProgram(const std::u16string& program)
{
    const bool needsQuotes = program.empty() || program.find_first_of(u" \t") != std::u16string::npos;
    return needsQuotes ? u"\"" + program + u"\"" : program;
}

// An argument quoted so that ReadArgument gives it back: backslashes are
// doubled only where a double quote follows them (an escaped one or the
// closing one).
std::u16string QuoteArgument(const std::u16string& argument)
{
    if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string::npos)
        return argument;
    std::u16string quoted = u"\"";
    size_t backslashes = 0;
    for (char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        if (c == u'"') {
            quoted.append(2 * backslashes + 1, u'\\');
        } else {
            quoted.append(backslashes, u'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, u'\\');
    return quoted + u"\"";
}

std::u16string BuildCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string line;
    size_t start = 0;
    for (size_t index = 0; start < bytes.size(); ++index) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::u16string argument = StandIn::ToUtf16(bytes.substr(start, end - start));
        if (index > 0)
            line += u' ';
        line += index == 0 ? QuoteProgram(argument) : QuoteArgument(argument);
        start = end + 1;
    }
    return line;
}

}  // namespace

LPWSTR GetCommandLineW()
{
    static std::u16string line = BuildCommandLine();
    return &line[0];
}

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count)
{
    if (!count)
        return StandIn::Fail(ERROR_INVALID_PARAMETER), nullptr;
    const std::u16string line = commandLine ? std::u16string(commandLine) : std::u16string();
    const std::vector<std::u16string> arguments =
        line.empty() ? std::vector<std::u16string>{ExecutablePath()} : Split(line);

    // One block: the pointer array (ending in a null pointer), then the texts.
    size_t units = 0;
    for (const std::u16string& argument : arguments)
        units += argument.size() + 1;
    const size_t pointerBytes = (arguments.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<unsigned char*>(LocalAlloc(LMEM_FIXED, pointerBytes + units * sizeof(WCHAR)));
    if (!block)
        return nullptr;
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + pointerBytes);
    for (size_t i = 0; i < arguments.size(); ++i) {
        pointers[i] = text;
        std::memcpy(text, arguments[i].data(), arguments[i].size() * sizeof(WCHAR));
        text += arguments[i].size();
        *text++ = 0;
    }
    pointers[arguments.size()] = nullptr;
    *count = int(arguments.size());
    return pointers;
}
