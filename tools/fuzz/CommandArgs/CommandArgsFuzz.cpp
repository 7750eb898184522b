// Command lines from arbitrary UTF-16 text: the system's split gives at least
// the program, and the arguments quoted again as the process starter quotes
// them split back to themselves. The argument table then drops only empty arguments, strips
// the enclosing quotes of longer ones, and with escapes on reads an argument
// escaped by the framework's own writer back to itself (but for line ends and
// the units that read as a backslash).
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GBufferSupport.h"
#include "GCommandArgs.h"
#include "PWinExternalProcessImp.h"

namespace {

using Units = std::u16string;

std::vector<Units> Split(const Units& line)
{
    int count = -1;
    LPWSTR* argv = CommandLineToArgvW(reinterpret_cast<LPCWSTR>(line.c_str()), &count);
    if (!argv || count < 1)
        std::abort();
    std::vector<Units> args;
    for (int i = 0; i < count; ++i)
        args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    LocalFree(argv);
    return args;
}

// The program is read without escapes, up to the closing quote or, when it
// does not start with one, up to the first blank: one holding a double quote
// was read unquoted, holds no blank and is written back as it stands.
void CheckRequoting(const std::vector<Units>& args)
{
    const Units& program = args[0];
    Units line = program.find(u'"') == Units::npos ? u"\"" + program + u"\"" : program;
    for (size_t i = 1; i < args.size(); ++i)
        line += u" " + PWinExternalProcessImp::QuoteArgument(args[i]);
    if (Split(line) != args)
        std::abort();
}

std::vector<Units> Table(const std::vector<Units>& args, bool escapes)
{
    std::vector<const char16_t*> argv;
    for (const Units& arg : args)
        argv.push_back(arg.c_str());
    const GCommandArgs table(int(argv.size()), argv.data(), escapes);
    std::vector<Units> out;
    for (int32_t i = 0; i < table.Get().GetCount(); ++i)
        out.push_back(FuzzUnits(table.Get()[i]));
    return out;
}

Units Escaped(const Units& text)
{
    GBuffer units(reinterpret_cast<const uint8_t*>(text.data()), int32_t(2 * text.size()));
    GBufferSupport::UniReplaceSpecialChars(units);
    return Units(reinterpret_cast<const char16_t*>(units.GetPtr()), size_t(units.GetLength() / 2));
}

void CheckTable(const std::vector<Units>& args)
{
    std::vector<Units> expected;
    for (const Units& arg : args)
        if (!arg.empty())
            expected.push_back(arg.size() > 2 && arg[0] == u'"' ? arg.substr(1, arg.size() - 2) : arg);
    if (Table(args, false) != expected)
        std::abort();
    const std::vector<Units> escapedRead = Table(args, true);
    if (escapedRead.size() != expected.size())
        std::abort();
    // The framework's writer's escapes read back; line ends excepted, which
    // come back as the platform's, and the two other units the reader takes
    // for a backslash (U+0080 and U+00A5), which the writer leaves as they are.
    std::vector<Units> escaped, plain;
    for (const Units& arg : expected)
        if (arg.find_first_of(u"\r\n\u0080\u00A5") == Units::npos) {
            escaped.push_back(Escaped(arg));
            plain.push_back(arg);
        }
    if (Table(escaped, true) != plain)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    Units line;
    for (size_t i = 0; i + 1 < size && (data[i] | data[i + 1]) != 0; i += 2)
        line += char16_t(data[i] | data[i + 1] << 8);
    const std::vector<Units> args = Split(line);
    CheckRequoting(args);
    CheckTable(args);
    return 0;
}
