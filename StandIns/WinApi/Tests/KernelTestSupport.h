#pragma once
// Helpers of the kernel-object tests: a second process that acts on command,
// and the files behind the objects.
#include <windows.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StandIn.h"

namespace KernelTests {

// A forked process that runs `body` and talks with the test one byte at a
// time. Fork it before the test opens the objects it works on: a forked
// child shares the open files, and with them the holds, of its parent.
class Peer {
public:
    explicit Peer(const std::function<void(Peer&)>& body)
    {
        int toPeer[2], toTest[2];
        if (pipe(toPeer) != 0 || pipe(toTest) != 0)
            return;
        std::fflush(nullptr);
        mPid = fork();
        if (mPid == 0) {
            close(toPeer[1]);
            close(toTest[0]);
            mIn = toPeer[0];
            mOut = toTest[1];
            body(*this);
            _exit(0);
        }
        close(toPeer[0]);
        close(toTest[1]);
        mIn = toTest[0];
        mOut = toPeer[1];
    }
    ~Peer()
    {
        Kill();
        close(mIn);
        close(mOut);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    void Send(char c) const { (void)!write(mOut, &c, 1); }
    // 0 once the other side is gone.
    char Receive() const
    {
        char c = 0;
        return read(mIn, &c, 1) == 1 ? c : 0;
    }
    char Ask(char c) const { return Send(c), Receive(); }

    // Ends the peer at once, as a crash would.
    void Kill()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    // Its exit code, or -1.
    int Wait()
    {
        if (mPid <= 0)
            return -1;
        int status = 0;
        waitpid(mPid, &status, 0);
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t mPid = -1;
    int mIn = -1;
    int mOut = -1;
};

inline std::string KernelFolder()
{
    return StandIn::Root() + "/kernel";
}

// Every file and folder below the sandbox root, relative to it.
inline std::vector<std::string> EverythingUnderRoot()
{
    std::vector<std::string> entries;
    const std::filesystem::path root = StandIn::Root();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        entries.push_back(std::filesystem::relative(entry.path(), root).string());
    return entries;
}

inline bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

inline unsigned Mode(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

}  // namespace KernelTests
