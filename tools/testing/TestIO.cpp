/*
 * Runs helper programs and moves whole files for tests. ReadWholeFile and WriteWholeFile use
 * binary iostreams. RunProgram collects a child's standard output through a pipe. RunCaptured
 * sends the child's three standard streams to files and reads the output files back with
 * ReadWholeFile once the child has ended.
 */
#include "TestIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace TestIO {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The iterator pair takes every byte up to end of file; a stream that failed to open gives an
    // empty range, so an empty text.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is flushed and closed when this statement ends; a file that cannot be
    // opened is left as it was, with no error reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

int RunProgram(const std::vector<std::string>& arguments, std::string* output)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp needs the vector to end with a null pointer; the other entries borrow the
    // strings of `arguments`, which outlive the call.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read below would never see end of file while the
    // parent itself still held a writer.
    close(ends[1]);
    // Read to the end before waiting, so that a child with much to say is
    // not left blocked on a full pipe.
    std::string text;
    char chunk[4096];
    ssize_t count = 0;
    // The loop runs only when the spawn worked, and ends on end of file (0) or an error (-1).
    while (spawned == 0 && (count = read(ends[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(count));
    close(ends[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A failed wait or a child killed by a signal gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // `output` is set only on a normal exit, so on -1 the caller's text is left as it was.
    if (output != nullptr)
        *output = text;
    return WEXITSTATUS(status);
}

CapturedRun RunCaptured(const std::vector<std::string>& arguments, const std::string& input,
                        const std::string& folder, const std::string& stem)
{
    CapturedRun result;
    const std::string output = stem + ".out";
    const std::string error = stem + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order added, so these opens come before the chdir and are relative
    // to this process's folder, as the reads back below are.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn failure returns the default result: exitCode -1 and empty texts.
    if (started != 0) {
        ADD_FAILURE() << "cannot start " << arguments[0] << ": " << std::strerror(started);
        return result;
    }
    int status = 0;
    // A wait interrupted by a signal is retried, so the child is not lost to EINTR.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read only after the child has ended, so they hold everything it wrote.
    result.output = ReadWholeFile(output);
    result.error = ReadWholeFile(error);
    return result;
}

}  // namespace TestIO
