#include "HelperProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

extern char** environ;

namespace {

// The caller's environment with the settings put over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& settings)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& setting : settings)
            replaced = replaced || setting.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), settings.begin(), settings.end());
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

HelperProcess::HelperProcess(const std::string& program) : HelperProcess(program, Options())
{
}

HelperProcess::HelperProcess(const std::string& program, const Options& options)
{
    Start(program, options);
}

HelperProcess::~HelperProcess()
{
    if (mPid > 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    if (mInput >= 0)
        close(mInput);
}

void HelperProcess::Start(const std::string& program, const Options& options)
{
    std::vector<std::string> arguments{program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = MergedEnvironment(options.environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    // Opened here, so that a helper under another user needs no way through
    // the folders to its file.
    const int image = open(program.c_str(), O_RDONLY | O_CLOEXEC);
    int input[2], output[2];
    if (image < 0 || pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return;
    std::fflush(nullptr);
    mPid = fork();
    if (mPid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        if (options.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(options.gid)) != 0))
            _exit(126);
        if (options.uid >= 0 && setuid(uid_t(options.uid)) != 0)
            _exit(126);
        fexecve(image, argv.data(), envp.data());
        _exit(127);
    }
    close(image);
    close(input[0]);
    close(output[1]);
    mInput = input[1];
    char ready = 0;
    mStarted = mPid > 0 && read(output[0], &ready, 1) == 1;
    close(output[0]);
}

bool HelperProcess::EndWithoutReaping()
{
    if (mInput >= 0) {
        close(mInput);
        mInput = -1;
    }
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    return mPid > 0 && waitid(P_PID, id_t(mPid), &info, WEXITED | WNOWAIT) == 0;
}

int HelperProcess::Reap()
{
    if (mInput >= 0) {
        close(mInput);
        mInput = -1;
    }
    if (mPid <= 0)
        return -1;
    int status = 0;
    const pid_t ended = waitpid(mPid, &status, 0);
    mPid = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CopyProgram(const std::string& source, const std::string& destination)
{
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(destination, std::ios::binary | std::ios::trunc);
        if (!in || !out)
            return false;
        out << in.rdbuf();
        if (!out.flush())
            return false;
    }
    return chmod(destination.c_str(), 0755) == 0;
}
