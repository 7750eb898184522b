#include "ZipNativePath.h"

#include <QDir>

#include "GBQCNativePath.h"
#include "PWin32LongPath.h"

namespace Quorvel {

namespace {

bool IsPrefixed(const QString& win32)
{
    return win32.startsWith(QLatin1String("\\\\?\\")) ||
           win32.startsWith(QLatin1String("\\\\.\\"));
}

bool IsUnc(const QString& win32)
{
    return win32.startsWith(QLatin1String("\\\\")) && win32.size() > 2 && !IsPrefixed(win32);
}

bool HasDrive(const QString& win32)
{
    return win32.size() >= 3 && win32[0].unicode() < 0x80 && win32[0].isLetter() &&
           win32[1] == u':' && win32[2] == u'\\';
}

// The long form of an absolute Win32 path; empty for a relative one. Windows
// takes "." and ".." off a plain path, never off the long form, so they go first.
QString Prefixed(const QString& given)
{
    if (IsPrefixed(given))
        return given;
    const QString win32 = QString::fromStdU16String(PWin32LongPath::Cleaned(given.toStdU16String()));
    if (IsUnc(win32))
        return QStringLiteral("\\\\?\\UNC\\") + win32.mid(2);
    if (HasDrive(win32))
        return QStringLiteral("\\\\?\\") + win32;
    return QString();
}

}  // namespace

QString ZipNativePath::Long(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString given = GBQCNativePath::toWin32(path);
    // Qt would take a leading "//" for one "/".
    if (IsPrefixed(given) || IsUnc(given))
        return Prefixed(given);
    // "." and ".." go as Windows takes them off an unprefixed path: by text.
    QString native = GBQCNativePath::toWin32(QDir::cleanPath(path));
    if (!HasDrive(native))
        native = GBQCNativePath::toWin32(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    const QString prefixed = Prefixed(native);
    return prefixed.isEmpty() ? native : prefixed;
}

QString ZipNativePath::LongForm(const QString& win32)
{
    QString native = win32;
    native.replace(u'/', u'\\');
    const QString prefixed = Prefixed(native);
    // A relative path is taken against the current folder, as Qt takes it.
    return prefixed.isEmpty() ? Long(GBQCNativePath::fromWin32(native)) : prefixed;
}

}  // namespace Quorvel
