#include "ZipReplace.h"

#include <windows.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <vector>

#include "GBQCFileName.h"
#include "GBQCLinkTarget.h"
#include "ZipNativePath.h"

namespace Quorvel {

namespace {

// A clash of random names is rare: a few tries, and only "already exists"
// is worth another.
const int kNameAttempts = 16;
// Enough of the target's name to tell what a leftover is, short enough that
// the whole name stays within the 255 bytes of a name.
const int kLeafBytes = 100;
const DWORD kCopySize = 1 << 20;
// What a copy keeps of the target's attributes: not read-only, which the
// opening for writing has already refused.
const DWORD kCopiedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

LPCWSTR Wide(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

bool NameTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : mHandle(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return mHandle; }
    bool Valid() const { return mHandle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle)
    {
        Close();
        mHandle = handle;
    }
    void Close()
    {
        if (Valid())
            CloseHandle(mHandle);
        mHandle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE mHandle;
};

bool CopyBytes(HANDLE from, HANDLE to)
{
    std::vector<char> buffer(kCopySize);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.data(), kCopySize, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        DWORD put = 0;
        if (!WriteFile(to, buffer.data(), got, &put, nullptr))
            return false;
        if (put != got) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
    }
}

}  // namespace

ZipReplace::ZipReplace(const QString& targetPath) : mTargetPath(targetPath) {}

ZipReplace::~ZipReplace()
{
    Cancel();
}

template <class Make>
QString ZipReplace::AtNewName(const QString& suffix, const Make& make) const
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = NameBeside(mTargetPath, suffix);
        if (make(name))
            return name;
        if (!NameTaken(GetLastError()))
            break;
    }
    return QString();
}

bool ZipReplace::Begin(Start start)
{
    Cancel();
    mAsidePath.clear();
    const QFileInfo target(mTargetPath);
    const bool targetIsFile = target.isFile() && !target.isSymLink();
    const bool made = start == cCopyOfTarget
                          ? MakeCopy()
                          : (!targetIsFile || MayWriteTarget()) && MakeEmpty();
    if (!made)
        return false;
    // The new file looks as the old one: its permissions, and a copy's
    // attributes. Failures here leave the defaults.
    if (targetIsFile)
        QFile::setPermissions(mNewPath, QFile::permissions(mTargetPath));
    if (start == cCopyOfTarget) {
        const DWORD attributes = GetFileAttributesW(Wide(ZipNativePath::Long(mTargetPath)));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kCopiedAttributes))
            SetFileAttributesW(Wide(ZipNativePath::Long(mNewPath)), attributes & kCopiedAttributes);
    }
    return true;
}

// The target opens as writing it in place would open it: what refuses that
// refuses the replace, before anything is made.
bool ZipReplace::MayWriteTarget() const
{
    Handle old(CreateFileW(Wide(ZipNativePath::Long(mTargetPath)), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = GetLastError();
    // Gone meanwhile: nothing to refuse.
    return old.Valid() || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool ZipReplace::Commit(bool keepOld)
{
    mAsidePath.clear();
    if (mNewPath.isEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const QString target = ZipNativePath::Long(mTargetPath);
    const QString made = ZipNativePath::Long(mNewPath);
    const QFileInfo info(mTargetPath);
    const bool present = info.exists() || info.isSymLink();
    DWORD error = ERROR_SUCCESS;
    if (keepOld && present) {
        // A folder is never set aside in a file's place.
        if (info.isDir() && !info.isSymLink()) {
            Cancel();
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        const QString aside = AtNewName(QStringLiteral(".old"), [&](const QString& name) {
            return MoveFileExW(Wide(target), Wide(ZipNativePath::Long(name)), 0) != FALSE;
        });
        const bool moved = !aside.isEmpty();
        error = GetLastError();
        if (moved && MoveFileExW(Wide(made), Wide(target), 0)) {
            mNewPath.clear();
            mAsidePath = aside;
            return true;
        }
        if (moved) {
            error = GetLastError();
            // Put back; should that fail too, the old file stays under its
            // aside name.
            if (!MoveFileExW(Wide(ZipNativePath::Long(aside)), Wide(target), 0))
                mAsidePath = aside;
        }
    } else if (MoveFileExW(Wide(made), Wide(target), MOVEFILE_REPLACE_EXISTING)) {
        mNewPath.clear();
        return true;
    } else {
        error = GetLastError();
    }
    Cancel();
    SetLastError(error);
    return false;
}

// An empty file is made as the C library makes one: nothing about it is
// kept beside the file system (as a copy's attributes are), and it needs
// none of the Win32 layer's lookups, which an extraction would pay per entry.
bool ZipReplace::MakeEmpty()
{
    mNewPath = AtNewName(QStringLiteral(".part"), [](const QString& name) {
        QFile made(name);
        errno = 0;
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        const int error = errno;
        SetLastError(QFileInfo::exists(name)    ? ERROR_FILE_EXISTS
                     : error == ENOENT          ? ERROR_PATH_NOT_FOUND
                     : error == ENAMETOOLONG    ? ERROR_FILENAME_EXCED_RANGE
                                                : ERROR_ACCESS_DENIED);
        return false;
    });
    return !mNewPath.isEmpty();
}

// The target opens shared with no one, as minizip opens an archive it adds
// to in place.
bool ZipReplace::MakeCopy()
{
    Handle old(CreateFileW(Wide(ZipNativePath::Long(mTargetPath)), GENERIC_READ | GENERIC_WRITE,
                           0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!old.Valid())
        return false;
    Handle made;
    mNewPath = AtNewName(QStringLiteral(".part"), [&](const QString& name) {
        made.Reset(CreateFileW(Wide(ZipNativePath::Long(name)), GENERIC_WRITE, 0, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        return made.Valid();
    });
    if (mNewPath.isEmpty())
        return false;
    if (!CopyBytes(old.Get(), made.Get())) {
        const DWORD error = GetLastError();
        made.Close();
        Cancel();
        SetLastError(error);
        return false;
    }
    return true;
}

void ZipReplace::Cancel()
{
    if (mNewPath.isEmpty())
        return;
    Remove(mNewPath);
    mNewPath.clear();
}

QString ZipReplace::StoredFile(const QString& path)
{
    bool loops = false;
    const QString file = GBQCLinkTarget::finalTarget(path, &loops);
    if (file.isEmpty())
        SetLastError(loops ? ERROR_CANT_RESOLVE_FILENAME : ERROR_FILE_NOT_FOUND);
    return file;
}

bool ZipReplace::PutBack(const QString& asidePath, const QString& targetPath)
{
    return MoveFileExW(Wide(ZipNativePath::Long(asidePath)),
                       Wide(ZipNativePath::Long(targetPath)), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool ZipReplace::Remove(const QString& path)
{
    return DeleteFileW(Wide(ZipNativePath::Long(path))) != FALSE;
}

QString ZipReplace::NameBeside(const QString& targetPath, const QString& suffix)
{
    const QFileInfo target(targetPath);
    return target.path() + QStringLiteral("/.") + GBQCFileName::leftWithin(target.fileName(), kLeafBytes) +
           u'.' + QString::number(QRandomGenerator::global()->generate(), 36) + suffix;
}

}  // namespace Quorvel
