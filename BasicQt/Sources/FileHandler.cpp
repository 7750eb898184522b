// The handler object, its instance, context, logging and hooks, and the small
// path, name and size functions.
#include "FileHandler.h"

#include <windows.h>

#include <QMutexLocker>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "FileHandlerPrimitives.h"
#include "FileHandlerSupport.h"
#include "GBQCNativePath.h"
#include "ILogInterface.h"
#include "PWin32LongPath.h"

namespace Quorvel {

using namespace FileHandlerSupport;

namespace {

const WCHAR* Wide(const QString& text)
{
    return reinterpret_cast<const WCHAR*>(text.utf16());
}

// A Win32 path with a root of its own: "C:\..." or "\\...".
bool IsWin32Absolute(const QString& win32)
{
    if (win32.startsWith(QLatin1String("\\\\")))
        return true;
    return win32.size() >= 3 && win32[1] == u':' && win32[2] == u'\\' &&
           win32[0].unicode() < 128 && win32[0].isLetter();
}

#ifndef _WIN32
// The POSIX file system of a path, taken from its nearest existing folder.
bool DeviceOf(const QString& path, dev_t& device)
{
    QString current = QFileInfo(GBQCNativePath::fromWin32(path)).absoluteFilePath();
    for (;;) {
        struct stat info;
        if (::stat(QFile::encodeName(current).constData(), &info) == 0) {
            device = info.st_dev;
            return true;
        }
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            return false;
        current = parent;
    }
}
#endif

// Drives of the stand-in are mapped folders: a rename within one works only
// inside one POSIX file system, so only then are two paths one volume.
bool OnOneFileSystem(const QString& first, const QString& second)
{
#ifdef _WIN32
    Q_UNUSED(first);
    Q_UNUSED(second);
    return true;
#else
    dev_t a = 0, b = 0;
    return DeviceOf(first, a) && DeviceOf(second, b) && a == b;
#endif
}

}  // namespace

FileHandler::InstanceHolder FileHandler::sInstance;

FileHandler::InstanceHolder::~InstanceHolder()
{
    delete handler;
    handler = nullptr;
}

FileHandler* FileHandler::GetInstance()
{
    if (!sInstance.handler)
        sInstance.handler = new FileHandler();
    return sInstance.handler;
}

FileHandler::FileHandler() : m_logInterface(nullptr) {}

FileHandler::~FileHandler() = default;

void FileHandler::setLogInterface(void* context)
{
    m_logInterface = context;
}

void FileHandler::syncLog(void*& context)
{
    if (!context)
        context = m_logInterface;
}

void FileHandler::LogAssert(const QString& message, const QString& location)
{
    log_assert(message, location);
}

void FileHandler::LogDebug(const QString& message, const QString& location)
{
    log_debug(message, location);
}

bool FileHandler::UpdateFileDestination(QString&, const QFileInfo&, const QDir&, const QString&,
                                        void*)
{
    return true;
}

bool FileHandler::UpdateFolderDestination(QString&, const QDir&, const QString&, const QString&,
                                          void*)
{
    return true;
}

void FileHandler::LockFolder(const QString&) {}

void FileHandler::UnlockFolder(const QString&) {}

QString FileHandler::ConvertPath(const QString& path)
{
    return path;
}

// The text rule on the Win32 forms; on this platform two paths of one drive
// must also share a POSIX file system, or a folder rename would fail.
bool FileHandler::checkSameVolume(const QString& first, const QString& second)
{
    QRegExp firstRule(QStringLiteral("^(\\w\\:).*"), Qt::CaseSensitive);
    QRegExp secondRule(firstRule);
    const QString a = GBQCNativePath::toWin32(first);
    const QString b = GBQCNativePath::toWin32(second);
    if (!firstRule.exactMatch(a) || !secondRule.exactMatch(b))
        return false;
    if (firstRule.cap(1).toLower() != secondRule.cap(1).toLower())
        return false;
    return OnOneFileSystem(a, b);
}

bool FileHandler::isUncPath(const QString& path)
{
    const bool slashes = path.startsWith(QLatin1String("//")) ||
                         path.startsWith(QLatin1String("\\\\"));
    return slashes && path.size() > 2 && path[2] != u'.';
}

// Works on the Win32 form, so a POSIX path gets its drive: /x/y gives
// \\?\Z:\x\y here.
QString FileHandler::longFileName(const QString& path)
{
    const QString given = GBQCNativePath::toWin32(path);
    if (given.startsWith(QLatin1String("\\\\.\\")) || !IsWin32Absolute(given))
        return given;
    // Windows takes "." and ".." off a plain path, never off the long form.
    const QString native = QString::fromStdU16String(PWin32LongPath::Cleaned(given.toStdU16String()));
    if (isUncPath(native))
        return QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    return QStringLiteral("\\\\?\\") + native;
}

QString FileHandler::splitOffSlashesFromPath(const QString& path, bool leading, bool trailing,
                                             bool toForward)
{
    QString result = path;
    if (toForward)
        result.replace(u'\\', u'/');
    if (leading) {
        while (result.startsWith(u'/'))
            result.remove(0, 1);
        while (!toForward && result.startsWith(u'\\'))
            result.remove(0, 1);
    }
    if (trailing) {
        while (result.endsWith(u'/'))
            result.chop(1);
        while (!toForward && result.endsWith(u'\\'))
            result.chop(1);
    }
    return result;
}

QString FileHandler::getTempFilePath(const QString& name, const QString& folder)
{
    QMutexLocker lock(&m_tempFileMutex);
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    SeedThreadRandom(TimeAndThreadSeed());
    QString candidate;
    do
        candidate = name + RandomSuffix();
    while (dir.exists(candidate));
    return dir.filePath(candidate);
}

QString FileHandler::createTempFolderForFile(const QString& file, const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    const QString base = QFileInfo(file).fileName();
    QMutexLocker lock(&m_tempFolderMutex);
    SeedThreadRandom(TimeAndThreadSeed());
    QString candidate;
    do
        candidate = base + RandomSuffix();
    while (dir.exists(candidate));
    if (!FileHandlerPrimitives::Current().makeFolder(dir, candidate))
        return QString();
    return dir.absoluteFilePath(candidate);
}

QString FileHandler::getVersionName(const QString& path, const QString& separator, int width)
{
    const QFileInfo info(path);
    const QDir dir = info.dir();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    for (int n = 2;; ++n) {
        QString name = base + separator + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        if (!suffix.isEmpty())
            name += u'.' + suffix;
        if (!dir.exists(name))
            return name;
    }
}

QString FileHandler::formatSize(qint64 bytes)
{
    double value = double(bytes);
    if (value < 1999.5)
        return QStringLiteral("%1 bytes").arg(value, 0, 'g', 6, QLatin1Char(' '));
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    for (const char* unit : kUnits) {
        value /= 1024;
        if (value < 1999.5)
            return QStringLiteral("%1 ").arg(value, 0, 'g', value < 999.5 ? 3 : 4,
                                             QLatin1Char(' ')) +
                   QLatin1String(unit);
    }
    return QStringLiteral("%1 TB").arg(value, 0, 'f', 0, QLatin1Char(' '));
}

quint64 FileHandler::getFreeSpace(const QString& path)
{
    ULARGE_INTEGER available;
    const QString native = GBQCNativePath::toWin32(path);
    if (!GetDiskFreeSpaceExW(Wide(native), &available, nullptr, nullptr))
        return ~quint64(0);
    return available.QuadPart;
}

bool FileHandler::hasDiskInDrive(const QString& path)
{
    const QString native = GBQCNativePath::toWin32(path);
    if (GetDriveTypeW(Wide(native)) != DRIVE_CDROM)
        return true;
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
    char volumeName[100];
    char fileSystemName[100];
    DWORD serial = 0, longestName = 0, flags = 0;
    const BOOL read = GetVolumeInformationA(native.toUtf8().constData(), volumeName,
                                            sizeof volumeName, &serial, &longestName, &flags,
                                            fileSystemName, sizeof fileSystemName);
    SetErrorMode(previous);
    return read != FALSE;
}

QString FileHandler::getExtensionFromLink(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).suffix();
    return info.suffix();
}

}  // namespace Quorvel
