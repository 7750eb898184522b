/*
 * Supplies minizip's 64-bit file callbacks on Win32 handles, so that archives open by wide,
 * long-form paths. Open picks access and creation from minizip's mode. A read-only stream gets a
 * buffer that Read, Tell and Seek serve from, and the stream's position is kept apart from the
 * handle's. Write first moves the handle back to the stream's position and empties the buffer.
 * Error reports the last recorded Win32 error, with end of file not counted. Fill installs the
 * callbacks, and WidePath makes the NUL-terminated UTF-16 bytes that Open reads as its file name.
 */
#include "ZipFileFunctions.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "GBQCNativePath.h"
#include "ZipNativePath.h"

namespace Quorvel {

namespace {

// minizip reads headers a few bytes at a time and seeks back and forth
// between the directory and the entries: a stream opened for reading serves
// small reads and seeks nearby from a buffer of the file's bytes.
const DWORD kBufferSize = 64 * 1024;

// The per-open state that minizip passes back to every callback as its opaque pointer.
struct Stream {
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    // Set only for read-only opens, so reads on a stream that is also written go straight to the
    // handle.
    bool buffered = false;
    std::vector<char> buffer;
    // The buffer holds `filled` bytes of the file from `start` on. The
    // stream's position is start + offset; the handle's is start + filled.
    int64_t start = 0;
    // Both values stay within kBufferSize, so DWORD is enough.
    DWORD filled = 0;
    DWORD offset = 0;
};

void Record(Stream* stream)
{
    const DWORD error = GetLastError();
    // End of file is not an error for minizip, so it is recorded as success.
    stream->error = error == ERROR_HANDLE_EOF ? DWORD(ERROR_SUCCESS) : error;
}

// Moves the handle to the stream's position and empties the buffer.
bool Unbuffer(Stream* stream)
{
    // With an empty buffer, offset is 0 and the handle is already at start.
    if (stream->filled == 0)
        return true;
    LARGE_INTEGER position;
    position.QuadPart = stream->start + stream->offset;
    if (!SetFilePointerEx(stream->handle, position, nullptr, FILE_BEGIN)) {
        Record(stream);
        return false;
    }
    stream->start = position.QuadPart;
    stream->filled = stream->offset = 0;
    return true;
}

// For example, with 65536 bytes buffered from 0 and offset 65530, a read of 10 copies 6, refills
// from 65536 and copies 4 more.
uLong ReadBuffered(Stream* stream, char* data, uLong size)
{
    uLong done = 0;
    while (done < size) {
        if (stream->offset == stream->filled) {
            stream->start += stream->filled;
            stream->filled = stream->offset = 0;
            DWORD count = 0;
            // A request of a buffer's size or more, met with an empty buffer, skips the copy.
            if (size - done >= kBufferSize) {
                // Large reads go straight to the caller.
                const DWORD wanted = DWORD(std::min<uLong>(size - done, 0x7FFFFFFF));
                if (!ReadFile(stream->handle, data + done, wanted, &count, nullptr))
                    Record(stream);
                stream->start += count;
                done += count;
                if (count < wanted)
                    break;
                continue;
            }
            if (!ReadFile(stream->handle, stream->buffer.data(), kBufferSize, &count, nullptr))
                Record(stream);
            stream->filled = count;
            // Nothing read means end of file or an error, and the bytes copied so far are
            // returned.
            if (count == 0)
                break;
        }
        const uLong piece = std::min<uLong>(size - done, stream->filled - stream->offset);
        std::memcpy(data + done, stream->buffer.data() + stream->offset, piece);
        stream->offset += DWORD(piece);
        done += piece;
    }
    return done;
}

voidpf ZCALLBACK Open(voidpf, const void* fileName, int mode)
{
    if (!fileName)
        return nullptr;
    DWORD access = 0;
    DWORD share = 0;
    DWORD creation = 0;
    // Read-only opens share reading with others; opens for writing share nothing.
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
    // In the long form, so that an archive past MAX_PATH opens as well.
    const QString path =
        ZipNativePath::LongForm(QString::fromUtf16(static_cast<const char16_t*>(fileName)));
    // fileName is taken as NUL-terminated UTF-16, which is the form WidePath produces.
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), access, share,
                                      nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    Stream* stream = new Stream;
    stream->handle = handle;
    if (access == GENERIC_READ) {
        stream->buffered = true;
        stream->buffer.resize(kBufferSize);
    }
    return stream;
}

uLong ZCALLBACK Read(voidpf, voidpf opaque, void* buffer, uLong size)
{
    auto* stream = static_cast<Stream*>(opaque);
    if (stream->buffered)
        return ReadBuffered(stream, static_cast<char*>(buffer), size);
    DWORD count = 0;
    if (!ReadFile(stream->handle, buffer, DWORD(size), &count, nullptr))
        Record(stream);
    return count;
}

uLong ZCALLBACK Write(voidpf, voidpf opaque, const void* buffer, uLong size)
{
    auto* stream = static_cast<Stream*>(opaque);
    if (stream->buffered && !Unbuffer(stream))
        return 0;
    DWORD count = 0;
    if (!WriteFile(stream->handle, buffer, DWORD(size), &count, nullptr))
        Record(stream);
    stream->start += count;
    return count;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    // The handle sits at start + filled, so the stream's position is computed without a call.
    if (stream->buffered)
        return ZPOS64_T(stream->start + stream->offset);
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
    if (stream->buffered && method != FILE_END) {
        // Positions are the stream's, not the handle's: a target within the
        // buffer needs no call at all.
        if (method == FILE_CURRENT)
            distance.QuadPart += stream->start + stream->offset;
        // Relative seeks were turned into absolute ones above, so a target is compared with the
        // buffer in file positions.
        method = FILE_BEGIN;
        // The range includes start + filled; for example, with start 1000 and filled 500, a seek
        // to 1500 sets offset 500, and the next read refills from 1500.
        if (distance.QuadPart >= stream->start &&
            distance.QuadPart <= stream->start + stream->filled) {
            stream->offset = DWORD(distance.QuadPart - stream->start);
            return 0;
        }
    }
    LARGE_INTEGER position;
    if (!SetFilePointerEx(stream->handle, distance, &position, method)) {
        Record(stream);
        return -1;
    }
    // After a real seek the buffer is empty and both positions agree.
    stream->start = position.QuadPart;
    stream->filled = stream->offset = 0;
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf opaque)
{
    auto* stream = static_cast<Stream*>(opaque);
    const BOOL closed = CloseHandle(stream->handle);
    // The stream is freed even when CloseHandle fails.
    delete stream;
    return closed ? 0 : -1;
}

int ZCALLBACK Error(voidpf, voidpf opaque)
{
    // Returns 0 unless a call recorded an error other than end of file.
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
    // Every stream carries its own state, so the table needs no opaque value.
    table->opaque = nullptr;
}

QByteArray ZipFileFunctions::WidePath(const QString& path)
{
    const QString win32 = GBQCNativePath::toWin32(path);
    // The length includes the terminating NUL that utf16() provides, at two bytes per unit.
    QByteArray units(reinterpret_cast<const char*>(win32.utf16()),
                     (win32.size() + 1) * int(sizeof(char16_t)));
    return units;
}

}  // namespace Quorvel
