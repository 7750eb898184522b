// CreateProcessW: a program found the Windows way, started as an argument
// vector split from the command line by the Windows rules. There is no
// command interpreter, so nothing is ever read as a shell command.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "StandInFiles.h"
#include "StandInProcesses.h"
#include "StandInLifetime.h"

extern char** environ;

namespace {

const DWORD kKnownCreationFlags = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS;

std::mutex& LastCallMutex()
{
    static std::mutex mutex;
    return mutex;
}

StandIn::CreateProcessCall& LastCall()
{
    static auto* const call = StandIn::KeepForProcess(new StandIn::CreateProcessCall());
    return *call;
}

void Record(LPCWSTR applicationName, LPCWSTR commandLine)
{
    StandIn::CreateProcessCall call;
    call.made = true;
    call.hasApplicationName = applicationName != nullptr;
    call.applicationName = applicationName ? applicationName : u"";
    call.hasCommandLine = commandLine != nullptr;
    call.commandLine = commandLine ? commandLine : u"";
    std::lock_guard<std::mutex> lock(LastCallMutex());
    LastCall() = call;
}

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

std::u16string Leaf(const std::u16string& path)
{
    size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != u':')
        --start;
    return path.substr(start);
}

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool SameIgnoringCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool EndsWithIgnoringCase(const std::u16string& text, const std::u16string& end)
{
    return text.size() >= end.size() && SameIgnoringCase(text.substr(text.size() - end.size()), end);
}

// The command interpreter does not exist here; a program of its name never runs.
bool NamesInterpreter(const std::u16string& program)
{
    const std::u16string leaf = Leaf(program);
    return SameIgnoringCase(leaf, u"cmd") || SameIgnoringCase(leaf, u"cmd.exe");
}

bool IsBatchFile(const std::u16string& program)
{
    return EndsWithIgnoringCase(program, u".bat") || EndsWithIgnoringCase(program, u".cmd");
}

// The POSIX path of a Windows path (relative ones from the current folder);
// false with the last error set.
bool PosixOf(const std::u16string& windowsPath, std::string& posix)
{
    StandIn::ResolvedPath resolved;
    if (!StandIn::ResolvePath(windowsPath.c_str(), resolved))
        return false;
    posix = resolved.posix;
    return true;
}

bool IsFile(const std::string& posix)
{
    struct stat info;
    return stat(posix.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// A bare program name: the current folder, then each folder of PATH.
bool SearchProgram(const std::u16string& name, std::string& posix)
{
    if (PosixOf(name, posix) && IsFile(posix))
        return true;
    const char* searchPath = std::getenv("PATH");
    std::string folders = searchPath ? searchPath : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/')
            continue;
        if (PosixOf(StandIn::ToWindowsPath(folder) + u"\\" + name, posix) && IsFile(posix))
            return true;
    }
    return StandIn::Fail(ERROR_FILE_NOT_FOUND), false;
}

// The program the call starts: the application name, or the command line's
// first token searched for; false with the last error set.
bool FindProgram(LPCWSTR applicationName, const std::u16string& firstToken, std::string& posix)
{
    std::u16string program = applicationName ? std::u16string(applicationName) : firstToken;
    if (program.empty())
        return StandIn::Fail(applicationName ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND), false;
    if (!applicationName && Leaf(program).find(u'.') == std::u16string::npos)
        program += u".exe";
    if (NamesInterpreter(program))
        return StandIn::Fail(ERROR_FILE_NOT_FOUND), false;
    const bool bare = !applicationName && Leaf(program) == program;
    if (bare ? !SearchProgram(program, posix) : !PosixOf(program, posix))
        return false;
    struct stat info;
    if (stat(posix.c_str(), &info) != 0)
        return StandIn::Fail(StandIn::ErrorForPath(errno, posix)), false;
    if (S_ISDIR(info.st_mode))
        return StandIn::Fail(ERROR_ACCESS_DENIED), false;
    if (IsBatchFile(program))
        return StandIn::Fail(ERROR_BAD_EXE_FORMAT), false;
    return true;
}

// Only programs of this machine (ELF files) run; a script would need an
// interpreter, and a Windows image cannot run here.
bool CheckProgramFile(const std::string& posix)
{
    const int fd = open(posix.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return StandIn::Fail(StandIn::ErrorForPath(errno, posix)), false;
    unsigned char magic[4] = {0, 0, 0, 0};
    const ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    if (got != 4 || std::memcmp(magic, "\x7f" "ELF", 4) != 0)
        return StandIn::Fail(ERROR_BAD_EXE_FORMAT), false;
    if (access(posix.c_str(), X_OK) != 0)
        return StandIn::Fail(ERROR_ACCESS_DENIED), false;
    return true;
}

// The working folder's POSIX path ("" for the caller's); false (267) when it
// is not a folder.
bool WorkingFolder(LPCWSTR currentDirectory, std::string& posix)
{
    posix.clear();
    if (!currentDirectory)
        return true;
    struct stat info;
    if (!PosixOf(currentDirectory, posix) || stat(posix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return StandIn::Fail(ERROR_DIRECTORY), false;
    return true;
}

std::vector<std::string> SplitArguments(const std::u16string& line)
{
    std::vector<std::string> arguments;
    if (line.empty())
        return arguments;
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
    if (!split)
        return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(StandIn::ToUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

// Owns the spawn attributes and file actions for one start.
class SpawnSetup {
public:
    SpawnSetup(bool newSession, const std::string& folder)
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        if (newSession)
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        // The child starts with no signal blocked or ignored, whatever the
        // calling thread had.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (newSession)
            flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attributes, flags);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Starts the program; its pid, or -1 with the last error set.
pid_t Spawn(const std::string& program, std::vector<std::string>& arguments, bool newSession,
            const std::string& folder)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    SpawnSetup setup(newSession, folder);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) {
        StandIn::Fail(error == ENOEXEC ? ERROR_BAD_EXE_FORMAT : StandIn::ErrorForPath(error, program));
        return -1;
    }
    return pid;
}

// Handles on a started process; the child is killed again when no pidfd can
// be had for it.
bool HandOver(pid_t pid, LPPROCESS_INFORMATION information)
{
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return StandIn::Fail(StandIn::ErrorFromErrno(error)), false;
    }
    std::shared_ptr<StandIn::ProcessState> state = StandIn::AdoptStartedProcess(DWORD(pid), pidfd);
    information->hProcess = StandIn::RegisterHandle(new StandIn::ProcessObject(state, PROCESS_ALL_ACCESS));
    information->hThread = StandIn::RegisterHandle(new StandIn::ThreadObject(state));
    information->dwProcessId = DWORD(pid);
    information->dwThreadId = DWORD(pid);
    return true;
}

}  // namespace

namespace StandIn {

CreateProcessCall LastCreateProcessCall()
{
    std::lock_guard<std::mutex> lock(LastCallMutex());
    return LastCall();
}

}  // namespace StandIn

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation)
{
    Record(applicationName, commandLine);
    if (!startupInfo || !processInformation || (!applicationName && !commandLine))
        return StandIn::Fail(ERROR_INVALID_PARAMETER), FALSE;
    if (environment || (creationFlags & ~kKnownCreationFlags))
        return StandIn::Fail(ERROR_CALL_NOT_IMPLEMENTED), FALSE;
    const std::u16string line = commandLine ? commandLine : applicationName;
    std::vector<std::string> arguments = SplitArguments(line);
    if (arguments.empty())
        arguments.push_back(StandIn::ToUtf8(applicationName ? applicationName : u""));
    std::string program, folder;
    if (!FindProgram(applicationName, StandIn::ToUtf16(arguments[0]), program) || !CheckProgramFile(program) ||
        !WorkingFolder(currentDirectory, folder))
        return FALSE;
    const pid_t pid = Spawn(program, arguments, (creationFlags & CREATE_NEW_CONSOLE) != 0, folder);
    if (pid < 0 || !HandOver(pid, processInformation))
        return FALSE;
    return TRUE;
}
