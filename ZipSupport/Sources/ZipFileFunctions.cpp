#include "ZipFileFunctions.h"

#include <windows.h>

#include "GBQCNativePath.h"

namespace Quorvel {

namespace {

struct Stream {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
};

void Record(Stream* stream)
{
    const DWORD error = GetLastError();
    stream->error = error == ERROR_HANDLE_EOF ? DWORD(ERROR_SUCCESS) : error;
}

voidpf ZCALLBACK Open(voidpf, const void* fileName, int mode)
{
    if (!fileName)
        return nullptr;
    DWORD access = 0;
    DWORD share = 0;
    DWORD creation = 0;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
        access = GENERIC_READ;
        share = FILE_SHARE_READ;
        creation = OPEN_EXISTING;
    } else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
        access = GENERIC_READ | GENERIC_WRITE;
        creation = OPEN_EXISTING;
    } else if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
        access = GENERIC_READ | GENERIC_WRITE;
        creation = CREATE_ALWAYS;
    } else {
        return nullptr;
    }
    const HANDLE handle = CreateFileW(static_cast<LPCWSTR>(fileName), access, share, nullptr,
                                      creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    Stream* stream = new Stream;
    stream->handle = handle;
    return stream;
}

uLong ZCALLBACK Read(voidpf, voidpf opaque, void* buffer, uLong size)
{
    auto* stream = static_cast<Stream*>(opaque);
    DWORD count = 0;
    if (!ReadFile(stream->handle, buffer, DWORD(size), &count, nullptr))
        Record(stream);
    return count;
}

uLong ZCALLBACK Write(voidpf, voidpf opaque, const void* buffer, uLong size)
{
    auto* stream = static_cast<Stream*>(opaque);
    DWORD count = 0;
    if (!WriteFile(stream->handle, buffer, DWORD(size), &count, nullptr))
        Record(stream);
    return count;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(stream->handle, zero, &position, FILE_CURRENT)) {
        Record(stream);
        return ZPOS64_T(-1);
    }
    return ZPOS64_T(position.QuadPart);
}

long ZCALLBACK Seek(voidpf, voidpf opaque, ZPOS64_T offset, int origin)
{
    auto* stream = static_cast<Stream*>(opaque);
    DWORD method = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        method = FILE_BEGIN;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        method = FILE_CURRENT;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        method = FILE_END;
        break;
    default:
        return -1;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(stream->handle, distance, nullptr, method)) {
        Record(stream);
        return -1;
    }
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    const BOOL closed = CloseHandle(stream->handle);
    delete stream;
    return closed ? 0 : -1;
}

int ZCALLBACK Error(voidpf, voidpf opaque)
{
    return int(static_cast<Stream*>(opaque)->error);
}

}  // namespace

void ZipFileFunctions::Fill(zlib_filefunc64_def* table)
{
    table->zopen64_file = Open;
    table->zread_file = Read;
    table->zwrite_file = Write;
    table->ztell64_file = Tell;
    table->zseek64_file = Seek;
    table->zclose_file = Close;
    table->zerror_file = Error;
    table->opaque = nullptr;
}

QByteArray ZipFileFunctions::WidePath(const QString& path)
{
    const QString win32 = GBQCNativePath::toWin32(path);
    QByteArray units(reinterpret_cast<const char*>(win32.utf16()),
                     (win32.size() + 1) * int(sizeof(char16_t)));
    return units;
}

}  // namespace Quorvel
