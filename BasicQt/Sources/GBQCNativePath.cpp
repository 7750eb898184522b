#include "GBQCNativePath.h"

#ifdef _WIN32
#include <QDir>
#else
#include <string>

#include "StandIn.h"
#endif

namespace GBQCNativePath {

#ifdef _WIN32

QString toWin32(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString fromWin32(const QString& path)
{
    return QDir::fromNativeSeparators(path);
}

#else

namespace {

bool IsSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// "C:" followed by a separator: a drive's absolute path.
bool HasDriveRoot(const QString& path)
{
    if (path.size() < 3 || path[1] != u':' || !IsSeparator(path[2]))
        return false;
    const char16_t letter = path[0].unicode();
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

// "\\server\share", "//server/share" and the "\\?\" and "\\.\" forms.
bool HasUncRoot(const QString& path)
{
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

QString WithSeparator(QString path, QChar separator)
{
    const QChar other = separator == u'/' ? u'\\' : u'/';
    return path.replace(other, separator);
}

}  // namespace

QString toWin32(const QString& path)
{
    if (path.startsWith(u'/') && !HasUncRoot(path))
        return QString::fromStdU16String(StandIn::ToWindowsPath(path.toStdString()));
    return WithSeparator(path, u'\\');
}

QString fromWin32(const QString& path)
{
    std::string posix;
    if ((HasDriveRoot(path) || HasUncRoot(path)) &&
        StandIn::ToPosixPath(path.toStdU16String(), posix))
        return QString::fromStdString(posix);
    return WithSeparator(path, u'/');
}

#endif

}  // namespace GBQCNativePath
