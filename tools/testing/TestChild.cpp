#include "TestChild.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string RunInChild(const std::function<std::string()>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "child failed: no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return "child failed: no fork";
    if (child == 0) {
        close(channel[0]);
        const std::string result = body();
        size_t written = 0;
        while (written < result.size()) {
            const ssize_t n = write(channel[1], result.data() + written, result.size() - written);
            if (n <= 0)
                _exit(3);
            written += size_t(n);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: status " + std::to_string(status);
    return result;
}

namespace {

// Runs one command and waits for it; true when it exits with 0.
bool RunCommand(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string RunInOwnNetwork(const std::vector<std::vector<std::string>>& commands,
                            const std::function<std::string()>& body)
{
    return RunInChild([&] {
        if (unshare(CLONE_NEWNET) != 0)
            return std::string("skip: no network namespace: ") + std::strerror(errno);
        const char* path = std::getenv("PATH");
        const std::string searched = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
        setenv("PATH", searched.c_str(), 1);
        for (const auto& command : commands)
            if (!RunCommand(command))
                _exit(4);
        return body();
    });
}

std::string RunInOwnProcessSpace(const std::function<std::string()>& body)
{
    return RunInChild([&] {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
            return std::string("skip: no process namespace: ") + std::strerror(errno);
        // The namespace's first process is the next child; it mounts a /proc
        // of its own in a mount namespace that nobody else sees.
        return RunInChild([&] {
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                return std::string("skip: no /proc of its own: ") + std::strerror(errno);
            return body();
        });
    });
}

bool LimitAddressSpaceBelowAThreadStack(size_t headroom)
{
    // Stacks of threads that ended earlier in this process are kept for
    // reuse; a default size none of them has makes the start map anew.
    pthread_attr_t defaults;
    pthread_attr_init(&defaults);
    pthread_attr_setstacksize(&defaults, 96 * 1024 * 1024);
    pthread_setattr_default_np(&defaults);
    pthread_attr_destroy(&defaults);
    return LimitAddressSpace(headroom);
}

bool LimitAddressSpace(size_t headroom)
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages * size_t(sysconf(_SC_PAGESIZE)) + headroom);
    rlimit space{limit, limit};
    return setrlimit(RLIMIT_AS, &space) == 0;
}
