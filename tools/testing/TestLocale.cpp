/*
 * Builds a comma-decimal locale into the sandbox and switches the process to it. BuildLocale forks
 * and execs localedef. UseDecimalCommaLocale then points LOCPATH at the sandbox, sets the locale
 * and checks a formatted number.
 */
#include "TestLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSandbox.h"

namespace {

// Runs localedef directly (no shell), quietly.
bool BuildLocale(const std::string& target)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execlp("localedef", "localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when localedef cannot start; _exit skips atexit handlers, so the child does
        // not remove the parent's sandbox.
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    // localedef exits 1 for warnings while still writing the locale.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

}  // namespace

bool UseDecimalCommaLocale()
{
    const std::string folder = TestSandboxRoot() + "/locales";
    // A failure is ignored, so a second call reuses the folder.
    mkdir(folder.c_str(), 0700);
    if (!BuildLocale(folder + "/de_DE.UTF-8"))
        return false;
    // LOCPATH must be set before setlocale, so the C library finds the locale built in the
    // sandbox.
    setenv("LOCPATH", folder.c_str(), 1);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return false;
    char probe[16];
    // 1.5 printed as "1,5" proves the numeric category took effect.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    return std::string(probe) == "1,5";
}

CLocaleRestorer::~CLocaleRestorer()
{
    std::setlocale(LC_ALL, "C");
}
