#include "ProcessProbeReport.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

const auto kPatience = std::chrono::seconds(30);
const auto kStep = std::chrono::milliseconds(5);

std::string FromHex(const std::string& hex)
{
    std::string text;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        text += char(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    return text;
}

template <class Condition>
bool WaitFor(const Condition& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kStep);
    }
    return true;
}

void ReadLine(const std::string& key, std::istringstream& values, ProcessProbeReport& report)
{
    std::string hex;
    if (key == "pid")
        values >> report.pid;
    else if (key == "session")
        values >> report.session;
    else if (key == "nice")
        values >> report.nice;
    else if (key == "cwd")
        values >> hex, report.workingFolder = FromHex(hex);
    else if (key == "stdin")
        values >> hex, report.standardInput = FromHex(hex);
    else if (key == "fds")
        for (int fd; values >> fd;)
            report.descriptors.push_back(fd);
    else if (key == "children")
        for (pid_t child; values >> child;)
            report.children.push_back(child);
    else if (key == "program")
        values >> hex, report.program = FromHex(hex);
    else if (key == "arg")
        values >> hex, report.arguments.push_back(FromHex(hex));
}

// The state letter of /proc/<pid>/stat; 0 when the process is gone.
char StateOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

pid_t ParentOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    char state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

}  // namespace

ProcessProbeReport WaitForProcessProbeReport(const std::string& path)
{
    ProcessProbeReport report;
    if (!WaitFor([&] { return access(path.c_str(), F_OK) == 0; }))
        return report;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream values(line);
        std::string key;
        values >> key;
        ReadLine(key, values, report);
    }
    report.found = true;
    return report;
}

bool WaitUntilProcessEnded(pid_t pid)
{
    return WaitFor([&] {
        const char state = StateOf(pid);
        return state == 0 || state == 'Z' || state == 'X';
    });
}

std::vector<pid_t> ZombieChildren()
{
    std::vector<pid_t> zombies;
    DIR* proc = opendir("/proc");
    if (!proc)
        return zombies;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid > 0 && ParentOf(pid) == getpid() && StateOf(pid) == 'Z')
            zombies.push_back(pid);
    }
    closedir(proc);
    return zombies;
}

std::vector<pid_t> ZombieChildrenLeft()
{
    WaitFor([] { return ZombieChildren().empty(); });
    return ZombieChildren();
}
