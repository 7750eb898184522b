#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A helper program that a test runs as a real second process: started from a
// file with an argument vector and extra environment settings ("NAME=value"),
// optionally as another user. The helper writes one byte to its standard
// output once it runs (so its image is in place) and ends when its standard
// input ends. The destructor ends and reaps it.
class HelperProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        // Run as this user and group (the caller must be the superuser); -1
        // keeps the caller's.
        long uid = -1;
        long gid = -1;
    };

    explicit HelperProcess(const std::string& program);
    HelperProcess(const std::string& program, const Options& options);
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // True once the helper told that it runs.
    bool Started() const { return mStarted; }
    pid_t Pid() const { return mPid; }

    // Ends its input and waits until it has exited, leaving it unreaped (a
    // zombie) until Reap.
    bool EndWithoutReaping();
    // Ends its input, waits for its end and reaps it; its exit code, or -1.
    int Reap();

private:
    void Start(const std::string& program, const Options& options);

    pid_t mPid = -1;
    int mInput = -1;
    bool mStarted = false;
};

// Copies a file (a helper program) to `destination`, executable; false when
// that fails.
bool CopyProgram(const std::string& source, const std::string& destination);
