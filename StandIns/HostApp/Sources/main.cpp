// The host stand-in: loads a plug-in module and plays a host session on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HostAppRun.h"
#include "HostSession.h"
#include "QtSanitizerDefaults.h"

namespace {

bool ParseSeconds(const char* text, int& seconds)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 3600)
        return false;
    seconds = static_cast<int>(value);
    return true;
}

bool ParseArguments(int argc, char** argv, HostSession::Options& options)
{
    std::string* operands[] = {&options.module, &options.script};
    size_t operand = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--interactive") {
            options.interactive = true;
        } else if (argument == "--watchdog") {
            if (!hasValue || !ParseSeconds(argv[++i], options.watchdogSeconds))
                return false;
        } else if (argument == "--transcript" || argument == "--ledger" ||
                   argument == "--screenshots") {
            if (!hasValue || argv[i + 1][0] == '\0')
                return false;
            std::string& value = argument == "--transcript" ? options.transcript
                                 : argument == "--ledger"   ? options.ledger
                                                            : options.screenshots;
            value = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            return false;
        } else {
            if (operand >= 2 || argument.empty())
                return false;
            *operands[operand++] = argument;
        }
    }
    return operand == 2;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    HostSession::Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::fputs(HostAppRun::GetUsage(), stderr);
        return HostAppRun::kUsage;
    }
    if (options.transcript.empty())
        options.transcript = options.script + ".transcript";
    if (options.ledger.empty())
        options.ledger = options.script + ".ledger";
    if (options.screenshots.empty())
        options.screenshots = FolderOf(options.transcript) + "/screenshots";
    HostSession session(options);
    const int code = session.Run();
    if (code != HostAppRun::kPassed)
        std::fprintf(stderr, "HostApp: exit code %d; transcript %s\n", code,
                     options.transcript.c_str());
    return code;
}
