#include "HostAppRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSandbox.h"

extern char** environ;

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

int RunProgram(const std::vector<std::string>& arguments, std::string* output)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string text;
    char chunk[4096];
    ssize_t count = 0;
    while (spawned == 0 && (count = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(count));
    close(pipeEnds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    if (output != nullptr)
        *output = text;
    return WEXITSTATUS(status);
}

HostAppResult RunHostApp(const std::string& script,
                         const std::vector<std::pair<std::string, std::string>>& files,
                         const std::vector<std::string>& extra)
{
    static int runs = 0;
    const std::string folder = TestSandboxRoot() + "/run" + std::to_string(++runs);
    mkdir(folder.c_str(), 0700);
    // Qt's run-time folder must be private.
    const std::string runtime = TestSandboxRoot() + "/xdg-runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const auto& file : files)
        WriteWholeFile(folder + "/" + file.first, file.second);
    const std::string scriptPath = folder + "/session.txt";
    WriteWholeFile(scriptPath, script);

    HostAppResult result;
    result.screenshots = folder + "/shots";
    std::vector<std::string> arguments = {HOSTAPP_PROGRAM, "--transcript",
                                          folder + "/transcript.txt", "--ledger",
                                          folder + "/ledger.txt", "--screenshots",
                                          result.screenshots};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(HOSTAPP_TEST_MODULE);
    arguments.push_back(scriptPath);
    result.exitCode = RunProgram(arguments);
    result.transcript = ReadWholeFile(folder + "/transcript.txt");
    result.ledger = ReadWholeFile(folder + "/ledger.txt");
    return result;
}
