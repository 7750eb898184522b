// A second process for the tests of starting programs. It reports what it
// was started with to the file that PROBE_REPORT names (written whole under
// a temporary name, then renamed into place, so a reader never sees half a
// report): its id, session, nice value, working folder, standard input, open
// descriptors, program and arguments, the texts in hex so that any byte
// survives. PROBE_MODE says what it does then:
//   (unset)     exit with 0
//   exit=N      exit with N
//   wait        run until it is killed
//   children=N  start N copies of itself that run until killed, report their
//               ids, and run until it is killed
// Every waiting probe dies with the thread that started it, so none outlives
// a failed test.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string LinkTarget(const char* link)
{
    char buffer[4096];
    const ssize_t length = readlink(link, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, size_t(length)) : std::string();
}

std::string OpenDescriptors()
{
    std::string list;
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return list;
    const int own = dirfd(folder);
    std::vector<int> fds;
    while (const dirent* entry = readdir(folder))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            fds.push_back(std::atoi(entry->d_name));
    closedir(folder);
    for (size_t i = 0; i < fds.size(); ++i)
        list += (i ? " " : "") + std::to_string(fds[i]);
    return list;
}

// A copy of this program in wait mode, without a report of its own.
pid_t StartWaitingCopy()
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    unsetenv("PROBE_REPORT");
    setenv("PROBE_MODE", "wait", 1);
    char name[] = "probe-child";
    char* argv[] = {name, nullptr};
    execve("/proc/self/exe", argv, environ);
    _exit(127);
}

bool WriteReport(const std::string& path, const std::string& text)
{
    const std::string partial = path + ".partial";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written)
        return false;
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

std::string Report(int argc, char** argv, const std::vector<pid_t>& children)
{
    char cwd[4096];
    std::string text = "pid " + std::to_string(getpid()) + "\n";
    text += "session " + std::to_string(getsid(0)) + "\n";
    errno = 0;
    text += "nice " + std::to_string(getpriority(PRIO_PROCESS, 0)) + "\n";
    text += "cwd " + Hex(getcwd(cwd, sizeof cwd) ? cwd : "") + "\n";
    text += "stdin " + Hex(LinkTarget("/proc/self/fd/0")) + "\n";
    text += "fds " + OpenDescriptors() + "\n";
    text += "children";
    for (pid_t child : children)
        text += " " + std::to_string(child);
    text += "\nprogram " + Hex(argv[0]) + "\n";
    for (int i = 1; i < argc; ++i)
        text += "arg " + Hex(argv[i]) + "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* modeSetting = std::getenv("PROBE_MODE");
    const std::string mode = modeSetting ? modeSetting : "";
    const bool waits = mode == "wait" || mode.compare(0, 9, "children=") == 0;
    if (waits) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1)
            return 1;
    }
    std::vector<pid_t> children;
    if (mode.compare(0, 9, "children=") == 0)
        for (int i = std::atoi(mode.c_str() + 9); i > 0; --i)
            children.push_back(StartWaitingCopy());
    if (const char* report = std::getenv("PROBE_REPORT"))
        if (!WriteReport(report, Report(argc, argv, children)))
            return 2;
    if (waits)
        for (;;)
            pause();
    return mode.compare(0, 5, "exit=") == 0 ? std::atoi(mode.c_str() + 5) : 0;
}
