// _wfopen: a C stream over a file opened by CreateFileW's rules.
#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "StandInFiles.h"

namespace {

struct Mode {
    DWORD access = 0;
    DWORD disposition = 0;
    bool append = false;
    std::string posix;  // the fdopen mode
};

bool ParseMode(const WCHAR* text, Mode& mode)
{
    // An empty mode has no letters after its first: stop before the scan.
    if (!text || !*text)
        return false;
    bool update = false;
    const WCHAR kind = *text;
    for (const WCHAR* c = text + 1; *c; ++c) {
        if (*c == u'+')
            update = true;
        else if (*c != u'b' && *c != u't')
            return false;
    }
    switch (kind) {
    case u'r':
        mode.access = GENERIC_READ | (update ? GENERIC_WRITE : 0);
        mode.disposition = OPEN_EXISTING;
        mode.posix = update ? "r+" : "r";
        break;
    case u'w':
        mode.access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
        mode.disposition = CREATE_ALWAYS;
        mode.posix = update ? "w+" : "w";
        break;
    case u'a':
        mode.access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
        mode.disposition = OPEN_ALWAYS;
        mode.append = true;
        mode.posix = update ? "a+" : "a";
        break;
    default:
        return false;
    }
    return true;
}

int ErrnoForLastError()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    default:
        return EACCES;
    }
}

}  // namespace

FILE* _wfopen(const WCHAR* fileName, const WCHAR* modeText)
{
    Mode mode;
    if (!fileName || !ParseMode(modeText, mode)) {
        errno = EINVAL;
        return nullptr;
    }
    // The runtime shares everything: its opens meet only those that deny.
    const HANDLE handle =
        CreateFileW(fileName, mode.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, mode.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoForLastError();
        return nullptr;
    }
    // The stream keeps a second descriptor of the same open file description,
    // and with it the share-mode locks, until fclose.
    const StandIn::FileObject* object = StandIn::LookupFile(handle);
    const int fd = object ? fcntl(object->Descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
    const int error = errno;
    CloseHandle(handle);
    if (fd < 0) {
        errno = object ? error : EBADF;
        return nullptr;
    }
    if (mode.append) {
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags | O_APPEND);
    }
    FILE* stream = fdopen(fd, mode.posix.c_str());
    if (!stream) {
        const int failure = errno;
        close(fd);
        errno = failure;
    }
    return stream;
}
