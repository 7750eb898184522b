/*
 * Runs a Python oracle script as a child process and parses the numbers it prints. RunOracle
 * passes input and collects output through files under the test sandbox rather than pipes, so the
 * parent only has to wait and no pipe can fill and stall the child. ParseNumbers and
 * ParseNumberLines turn the printed text into doubles, and ExactText writes doubles so they read
 * back unchanged.
 */
#include "PythonOracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "TestSandbox.h"

extern char** environ;

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

std::string RunOracle(const std::string& script, const std::vector<std::string>& args, const std::string& input)
{
    // The counter gives each call its own in, out and err files.
    static int counter = 0;
    const std::string stem = TestSandboxRoot() + "/oracle-" + std::to_string(++counter);
    {
        std::ofstream in(stem + ".in", std::ios::binary);
        in << input;
    }
    std::vector<std::string> argv = {GRAPHICS_PYTHON, std::string(GRAPHICS_ORACLES) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    // posix_spawn takes mutable char pointers ending in a null; argv must outlive the spawn.
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, (stem + ".in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (stem + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (stem + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno.
    const int started = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(started);
        return std::string();
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A death by signal or a nonzero exit both count as failure, and the output is then discarded.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(ok) << script << " failed: " << ReadWhole(stem + ".err");
    return ok ? ReadWhole(stem + ".out") : std::string();
}

std::vector<double> ParseNumbers(const std::string& text)
{
    std::vector<double> numbers;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        numbers.push_back(std::strtod(word.c_str(), nullptr));
    return numbers;
}

std::vector<std::vector<double>> ParseNumberLines(const std::string& text)
{
    std::vector<std::vector<double>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(ParseNumbers(line));
    return lines;
}

std::string ExactText(double value)
{
    char text[40];
    // 17 significant digits are enough for any double to read back unchanged.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
