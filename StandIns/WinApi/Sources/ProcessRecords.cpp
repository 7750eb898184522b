// What /proc tells of processes: ids, parents, states, owners, executables
// and the session each was started in.
#include "StandInProcesses.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace StandIn {

namespace {

const char kSessionSetting[] = "STANDIN_SESSION=";

std::string ProcPath(DWORD id, const char* entry)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%u/%s", unsigned(id), entry);
    return path;
}

// The whole of a /proc file; false (errno kept) when it cannot be read.
bool ReadProcFile(const std::string& path, std::string& content)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    content.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        content.append(buffer, size_t(n));
        // These files give all they hold at once: a short read is the end,
        // and saves the system call that would return nothing.
        if (size_t(n) < sizeof buffer)
            break;
    }
    close(fd);
    return true;
}

bool ParseId(const char* name, DWORD& id)
{
    if (*name < '1' || *name > '9')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(name, &end, 10);
    if (*end != '\0' || value > 0xFFFFFFFFul)
        return false;
    id = DWORD(value);
    return true;
}

// The fields after the name, which is in parentheses and may hold any byte,
// ')' included: the last ')' ends it.
bool ParseStat(const std::string& stat, ProcessRecord& record)
{
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    record.shortName = stat.substr(open + 1, close - open - 1);
    const char* text = stat.c_str() + close + 1;
    char state = 0;
    unsigned long fields[18] = {};  // fields 4 to 20 of stat
    int consumed = 0;
    if (std::sscanf(text, " %c%n", &state, &consumed) != 1)
        return false;
    text += consumed;
    for (int i = 4; i <= 20; ++i) {
        char* end = nullptr;
        // Some fields are signed; only the unsigned ones are kept.
        const long long value = std::strtoll(text, &end, 10);
        if (end == text)
            return false;
        fields[i - 3] = (unsigned long)value;
        text = end;
    }
    record.state = state;
    record.parentId = DWORD(fields[1]);
    record.flags = unsigned(fields[6]);
    record.threads = DWORD(fields[17]);
    return true;
}

// The value of "Uid:" (real, effective, saved, file system).
bool ParseEffectiveUid(const std::string& status, uid_t& owner)
{
    const size_t at = status.find("\nUid:");
    if (at == std::string::npos)
        return false;
    unsigned long real = 0, effective = 0;
    if (std::sscanf(status.c_str() + at + 5, "%lu %lu", &real, &effective) != 2)
        return false;
    owner = uid_t(effective);
    return true;
}

}  // namespace

bool ListProcessIds(std::vector<DWORD>& ids)
{
    ids.clear();
    DIR* folder = opendir("/proc");
    if (!folder)
        return false;
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        DWORD id = 0;
        if (ParseId(entry->d_name, id))
            ids.push_back(id);
    }
    const int error = errno;
    closedir(folder);
    if (error != 0) {
        errno = error;
        return false;
    }
    std::sort(ids.begin(), ids.end());
    return true;
}

bool ReadProcessRecord(DWORD id, ProcessRecord& record)
{
    std::string stat;
    if (!ReadProcFile(ProcPath(id, "stat"), stat) || !ParseStat(stat, record))
        return false;
    record.id = id;
    return true;
}

bool ReadProcessOwner(DWORD id, uid_t& owner)
{
    std::string status;
    return ReadProcFile(ProcPath(id, "status"), status) && ParseEffectiveUid(status, owner);
}

bool ReadImagePath(DWORD id, std::string& path)
{
    char buffer[4096];
    const ssize_t length = readlink(ProcPath(id, "exe").c_str(), buffer, sizeof buffer);
    if (length < 0)
        return false;
    if (size_t(length) >= sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    path.assign(buffer, size_t(length));
    return true;
}

std::u16string ImageLeaf(const ProcessRecord& record)
{
    // A kernel thread has no executable: no need to ask.
    std::string path;
    if (record.IsKernelThread() || !ReadImagePath(record.id, path))
        return ToUtf16(record.shortName);
    return ToUtf16(path.substr(path.rfind('/') + 1));
}

DWORD ParseSession(const std::string& text)
{
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // WTS_CURRENT_SESSION (all ones) is no session.
    return value >= 0xFFFFFFFFull ? 1 : DWORD(value);
}

bool ReadProcessSession(DWORD id, DWORD& session)
{
    std::string environment;
    if (!ReadProcFile(ProcPath(id, "environ"), environment))
        return false;
    session = 1;
    size_t start = 0;
    while (start < environment.size()) {
        const size_t end = std::min(environment.find('\0', start), environment.size());
        // The first entry counts, as for getenv; an empty one counts as unset.
        if (environment.compare(start, sizeof kSessionSetting - 1, kSessionSetting) == 0) {
            const size_t value = start + sizeof kSessionSetting - 1;
            if (end > value)
                session = ParseSession(environment.substr(value, end - value));
            return true;
        }
        start = end + 1;
    }
    return true;
}

void WriteUserSid(uid_t uid, PSID sid)
{
    auto* bytes = static_cast<BYTE*>(sid);
    bytes[0] = SID_REVISION;
    bytes[1] = 2;
    const BYTE authority[6] = {0, 0, 0, 0, 0, 22};
    std::memcpy(bytes + 2, authority, sizeof authority);
    const DWORD subAuthorities[2] = {1, DWORD(uid)};
    std::memcpy(bytes + 8, subAuthorities, sizeof subAuthorities);
}

}  // namespace StandIn
