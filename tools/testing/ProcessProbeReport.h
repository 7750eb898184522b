#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// What the probe program (ProcessProbe.cpp) reported about itself.
struct ProcessProbeReport {
    bool found = false;
    pid_t pid = 0;
    pid_t session = 0;
    int nice = 0;
    std::string workingFolder;
    std::string standardInput;  // what descriptor 0 leads to
    std::vector<int> descriptors;
    std::vector<pid_t> children;
    std::string program;
    std::vector<std::string> arguments;
};

// Waits until the report file exists (at most 30 s; a probe writes it whole
// at once) and reads it; `found` is false when none came.
ProcessProbeReport WaitForProcessProbeReport(const std::string& path);

// Waits (at most 30 s) until the process is gone from /proc or is a zombie;
// true when it is.
bool WaitUntilProcessEnded(pid_t pid);

// The ids of this process's children that are zombies.
std::vector<pid_t> ZombieChildren();
// Waits (at most 30 s) until this process has no zombie child; the zombies
// left then.
std::vector<pid_t> ZombieChildrenLeft();
