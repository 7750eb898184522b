/*
 * Runs a program with its standard output on a pipe and collects that output. posix_spawnp starts
 * the program with the pipe's write end duplicated onto descriptor 1; the parent closes its own
 * write end, reads until end of file, then waits for the exit status.
 */
#include "StringFilesTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

std::string RunTool(const std::vector<std::string>& argv)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return "failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> arguments;
    for (const std::string& a : argv)
        arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close before the read loop, or read would never see end of file
    // while this process still holds it.
    close(pipeFds[1]);
    std::string output;
    char chunk[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0)
        output.append(chunk, size_t(n));
    close(pipeFds[0]);
    if (spawned != 0)
        return "failed";
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "failed";
}
