/*
 * Builds the two spellings of one sandbox file: the Windows form under drive C: and the POSIX form
 * under the folder that drive maps to. It reads and writes such files as raw bytes, converts
 * FILETIME to and from one 64-bit tick count, and wraps CreateFileW. FileHolder starts a child
 * program with its stdin and stdout tied to pipes and talks to it one text line at a time. Each
 * Send writes a command, then blocks until one reply line comes back, so the child's handles
 * change only between the test's own calls.
 */
#pragma once
// Helpers of the file tests: paths in the sandbox in both forms, small
// files, and a second process that holds handles on command.
#include <windows.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "StandIn.h"
#include "TestSandbox.h"

// posix_spawn is given this environment, so the child sees the same variables as the test.
extern char** environ;

namespace FileTests {

// "dir/file.txt" below drive C: as a Windows path and as a POSIX path.
inline std::u16string CPath(const std::string& below)
{
    // Example: "dir/file.txt" becomes u"C:\\dir\\file.txt"; every forward slash turns into a
    // backslash.
    std::u16string path = u"C:\\" + StandIn::ToUtf16(below);
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
    return path;
}

inline std::string CPosix(const std::string& below)
{
    // Example: "dir/file.txt" becomes DriveCFolder() + "/dir/file.txt", the same file that CPath
    // names.
    return StandIn::DriveCFolder() + "/" + below;
}

inline void WriteText(const std::string& posix, const std::string& text)
{
    // Binary mode stops newline translation, and trunc replaces any earlier content.
    std::ofstream out(posix, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadText(const std::string& posix)
{
    std::ifstream in(posix, std::ios::binary);
    std::ostringstream text;
    // A missing or empty file gives an empty string, because no characters reach the stream.
    text << in.rdbuf();
    return text.str();
}

inline bool PosixExists(const std::string& posix)
{
    // F_OK tests only that the path exists, not whether it can be read or written.
    return access(posix.c_str(), F_OK) == 0;
}

inline FILETIME Ft(uint64_t ticks)
{
    FILETIME time;
    // Example: ticks 0x100000002 splits into dwHighDateTime 1 and dwLowDateTime 2; Ticks joins
    // them back.
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    return time;
}

inline uint64_t Ticks(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

inline HANDLE Open(const std::u16string& path, DWORD access, DWORD share,
                   DWORD disposition = OPEN_EXISTING, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    // There are no security attributes and no template file, so only access, share, disposition
    // and flags vary between calls.
    return CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// The WinApiFileHolder program, driven line by line over two pipes; every
// command waits for its answer, so the two processes take turns.
class FileHolder {
public:
    // Holds the three numbers of one reply line, "result error extra", in that order.
    struct Reply {
        unsigned long long result = 0;
        DWORD error = 0;
        long long extra = 0;
    };

    FileHolder()
    {
        int toChild[2], fromChild[2];
        // O_CLOEXEC keeps the child from inheriting the raw pipe ends; only the copies dup2'd onto
        // fds 0 and 1 survive exec. If either pipe fails, pid_ stays -1 and the streams stay null,
        // so Running is false.
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        std::string program = WINAPI_FILE_HOLDER;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copies of the child's ends, so each side sees end of file once the
        // other closes.
        close(toChild[0]);
        close(fromChild[1]);
        toChild_ = fdopen(toChild[1], "w");
        fromChild_ = fdopen(fromChild[0], "r");
    }

    ~FileHolder()
    {
        if (toChild_) {
            // "quit" ends the child, and closing the write end gives it end of file in any case;
            // waitpid then reaps it.
            std::fputs("quit\n", toChild_);
            std::fclose(toChild_);
        }
        if (fromChild_)
            std::fclose(fromChild_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }

    bool Running() const { return pid_ > 0 && toChild_ && fromChild_; }

    Reply Send(const std::string& command)
    {
        Reply reply;
        // All ones marks a reply that never arrived or could not be parsed.
        reply.result = ~0ull;
        std::fputs((command + "\n").c_str(), toChild_);
        std::fflush(toChild_);
        char line[256];
        if (std::fgets(line, sizeof line, fromChild_))
            std::sscanf(line, "%llu %u %lld", &reply.result, &reply.error, &reply.extra);
        return reply;
    }

    Reply Open(int slot, DWORD access, DWORD share, DWORD disposition, const std::u16string& path)
    {
        char head[96];
        // Access goes in hex, share and disposition in decimal, then the UTF-8 path. Example: slot
        // 2, GENERIC_READ, share 1 and OPEN_EXISTING give "open 2 80000000 1 3 C:\dir\a.txt".
        std::snprintf(head, sizeof head, "open %d %x %u %u ", slot, access, share, disposition);
        return Send(head + StandIn::ToUtf8(path));
    }

    Reply Close(int slot) { return Send("close " + std::to_string(slot)); }

private:
    pid_t pid_ = -1;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
};

}  // namespace FileTests
