// The C runtime's descriptors over Win32 file handles: _open_osfhandle,
// _close and _fdopen. A descriptor is a duplicate of the handle's own file
// descriptor, so reads and writes go to the same open file; the handle stays
// registered until _close, which is where a delete-on-close file goes.
#include <windows.h>

#include <io.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "StandInFiles.h"

namespace {

std::mutex& TableMutex()
{
    static std::mutex m;
    return m;
}

// Descriptor -> the handle it took over.
std::map<int, HANDLE>& Table()
{
    static std::map<int, HANDLE> table;
    return table;
}

// Descriptor I/O for the streams of _fdopen.
ssize_t CookieRead(void* cookie, char* buffer, size_t size)
{
    return read(int(reinterpret_cast<intptr_t>(cookie)), buffer, size);
}

ssize_t CookieWrite(void* cookie, const char* buffer, size_t size)
{
    return write(int(reinterpret_cast<intptr_t>(cookie)), buffer, size);
}

int CookieSeek(void* cookie, off64_t* offset, int whence)
{
    const off64_t at = lseek64(int(reinterpret_cast<intptr_t>(cookie)), *offset, whence);
    if (at < 0)
        return -1;
    *offset = at;
    return 0;
}

int CookieClose(void* cookie)
{
    return _close(int(reinterpret_cast<intptr_t>(cookie)));
}

// The stream mode for fopencookie, or null for a mode the runtime refuses.
const char* StreamMode(const char* mode, bool& append)
{
    if (!mode)
        return nullptr;
    bool update = false;
    for (const char* c = mode + 1; *c; ++c) {
        if (*c == '+')
            update = true;
        else if (*c != 'b' && *c != 't')
            return nullptr;
    }
    append = *mode == 'a';
    switch (*mode) {
    case 'r':
        return update ? "r+" : "r";
    case 'w':
        return update ? "w+" : "w";
    case 'a':
        return update ? "a+" : "a";
    default:
        return nullptr;
    }
}

}  // namespace

int _open_osfhandle(intptr_t osfhandle, int)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(osfhandle);
    const StandIn::FileObject* file = StandIn::LookupFile(handle);
    if (!file) {
        errno = EBADF;
        return -1;
    }
    const int fd = fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    std::lock_guard<std::mutex> lock(TableMutex());
    Table()[fd] = handle;
    return fd;
}

int _close(int fd)
{
    HANDLE handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        const auto found = Table().find(fd);
        if (found != Table().end()) {
            handle = found->second;
            Table().erase(found);
        }
    }
    const int result = close(fd);
    if (handle)
        CloseHandle(handle);
    return result;
}

FILE* _fdopen(int fd, const char* mode)
{
    bool append = false;
    const char* streamMode = StreamMode(mode, append);
    if (!streamMode || fd < 0) {
        errno = fd < 0 ? EBADF : EINVAL;
        return nullptr;
    }
    if (append)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
    const cookie_io_functions_t io = {CookieRead, CookieWrite, CookieSeek, CookieClose};
    return fopencookie(reinterpret_cast<void*>(intptr_t(fd)), streamMode, io);
}
