/*
 * Checks where an entry's name would put a file. LeadsOutside rejects names that are rooted, carry
 * a drive or climb a level. LiesInside compares resolved paths, so links that lead elsewhere are
 * caught.
 */
#include "ZipTargetPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Quorvel {

namespace {

bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The path with its existing part made canonical; empty when that part ends
// in a dangling link or cannot be resolved.
QString Resolve(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (;;) {
        const QFileInfo info(current);
        if (info.exists() || info.isSymLink()) {
            QString resolved = info.canonicalFilePath();
            if (resolved.isEmpty())
                return QString();
            for (const QString& level : qAsConst(missing))
                resolved += (resolved.endsWith(u'/') ? "" : "/") + level;
            return resolved;
        }
        // Climbs towards the root until some level exists. For example, with only /d existing,
        // /d/x/y leaves missing as ["x", "y"], and the result is /d's canonical path plus "/x/y".
        const QString parent = info.path();
        // The root is its own parent, so reaching it without finding anything that exists gives
        // up.
        if (parent == current)
            return QString();
        missing.prepend(info.fileName());
        current = parent;
    }
}

}  // namespace

bool ZipTargetPath::LeadsOutside(const QString& name)
{
    const QString path = QString(name).replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        return true;
    // A drive letter such as "C:x" counts as leading outside even without a slash.
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':')
        return true;
    const QStringList levels = path.split(u'/');
    // Any whole ".." level rejects the name, even one like "a/../b" that would stay inside.
    return levels.contains(QStringLiteral(".."));
}

bool ZipTargetPath::LiesInside(const QString& folder, const QString& path)
{
    const QString resolvedFolder = Resolve(folder);
    const QString resolvedPath = Resolve(path);
    if (resolvedFolder.isEmpty() || resolvedPath.isEmpty())
        return false;
    if (resolvedPath == resolvedFolder)
        return true;
    // Without the trailing slash, "/dest2/f" would pass as inside "/dest".
    const QString prefix =
        resolvedFolder.endsWith(u'/') ? resolvedFolder : resolvedFolder + u'/';
    return resolvedPath.startsWith(prefix);
}

}  // namespace Quorvel
