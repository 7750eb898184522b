#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

// A forked helper process that a test talks to one byte at a time over two
// pipes, for work that must happen in another process while the test acts
// (holding a lock, writing a shared file). The body runs in the child, which
// then ends with _exit; nothing of the test runs there. Receive gives 0 once
// the other side is gone, so a dead peer never leaves a test waiting.
//
// Fork before this process opens what the child must not share: a forked
// child inherits open files, and with them the file locks of their opens.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(ChildProcess&)>& body)
    {
        int toChild[2], toParent[2];
        if (pipe(toChild) != 0 || pipe(toParent) != 0)
            return;
        std::fflush(nullptr);
        mPid = fork();
        if (mPid == 0) {
            close(toChild[1]);
            close(toParent[0]);
            mIn = toChild[0];
            mOut = toParent[1];
            body(*this);
            _exit(0);
        }
        close(toChild[0]);
        close(toParent[1]);
        mIn = toParent[0];
        mOut = toChild[1];
    }
    ~ChildProcess()
    {
        Kill();
        close(mIn);
        close(mOut);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }

    void Send(char c) const { (void)!write(mOut, &c, 1); }
    char Receive() const
    {
        char c = 0;
        return read(mIn, &c, 1) == 1 ? c : 0;
    }
    // Sends a request and gives the reply.
    char Ask(char c) const { return Send(c), Receive(); }

    // Ends the child at once, as a crash would, and reaps it.
    void Kill()
    {
        if (mPid <= 0)
            return;
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }
    // Waits for the child's end; its exit code, or -1 when it did not exit.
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
