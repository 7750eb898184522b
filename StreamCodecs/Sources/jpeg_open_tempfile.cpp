#include "jpeg_open_tempfile.h"

#include <windows.h>

#include <io.h>

FILE* jpeg_open_tempfile(void)
{
    WCHAR folder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length > MAX_PATH - 1)
        return nullptr;
    WCHAR name[MAX_PATH];
    if (GetTempFileNameW(folder, u"libjpeg_", 0, name) == 0)
        return nullptr;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), 0);
    if (fd == -1) {
        CloseHandle(file);
        return nullptr;
    }
    FILE* stream = _fdopen(fd, "w+b");
    if (!stream)
        _close(fd);
    return stream;
}
