#include "UnflushedFileCopy.h"

#ifdef _WIN32

namespace Quorvel {

// QFile::copy is the system's own copy here, which does not flush.
bool CopyFileUnflushed(const QString&, const QString&)
{
    return false;
}

}  // namespace Quorvel

#else

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Quorvel {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }
    bool Close()
    {
        const int fd = mFd;
        mFd = -1;
        return ::close(fd) == 0;
    }

private:
    int mFd;
};

bool WriteAll(int to, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(to, data, size_t(size));
        if (put < 0 && errno != EINTR)
            return false;
        if (put > 0) {
            data += put;
            size -= put;
        }
    }
    return true;
}

// From the current offsets to the end of `from`.
bool ReadWriteToEnd(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0 && !WriteAll(to, buffer, got))
            return false;
    }
}

// In the kernel where the file systems allow it. A file that calls itself
// empty may still give bytes (a kernel's own files), so it is read to its end.
bool CopyToEnd(int from, int to, off_t size)
{
    if (size > 0) {
        for (;;) {
            const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
            if (copied == 0)
                return true;
            if (copied > 0 || errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            break;
        }
    }
    return ReadWriteToEnd(from, to);
}

// The permissions QFile::copy gives its copy: the source's as Qt reads them
// (owner, group and others from the mode, the user's own rights from access
// checks) and as Qt writes them (the user's rights count as the owner's; no
// other bits). A right the owner has needs no check, nor does execution of a
// file without any execute bit, which no one may run.
mode_t CopyMode(const char* source, mode_t mode)
{
    mode_t result = mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    const struct {
        mode_t bit;
        int check;
    } userRights[] = {{S_IRUSR, R_OK}, {S_IWUSR, W_OK}, {S_IXUSR, X_OK}};
    for (const auto& right : userRights) {
        const bool undecided = !(mode & right.bit) &&
                               (right.check != X_OK || (mode & (S_IXUSR | S_IXGRP | S_IXOTH)));
        if (undecided && ::access(source, right.check) == 0)
            result |= right.bit;
    }
    return result;
}

}  // namespace

bool CopyFileUnflushed(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    // Without blocking, so that a pipe is recognised rather than waited on.
    Descriptor in(::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (in.Get() < 0 || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const QByteArray to = QFile::encodeName(destination);
    Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return false;
    const bool copied = CopyToEnd(in.Get(), out.Get(), info.st_size);
    // As with QFile::copy, permissions that cannot be set do not fail the copy.
    if (copied)
        ::fchmod(out.Get(), CopyMode(from.constData(), info.st_mode));
    if (!out.Close() || !copied) {
        ::unlink(to.constData());
        return false;
    }
    return true;
}

}  // namespace Quorvel

#endif
