#include "GBQCLinkTarget.h"

#include <QFileInfo>

namespace GBQCLinkTarget {

namespace {

// As many links in a row as the system follows before it gives up (ELOOP).
const int kLinksFollowed = 40;

// Whether the chain from `path` is still a link after as many links as the
// system follows: a loop, or a chain too long to count as any other.
bool Loops(const QString& path)
{
    QString at = path;
    for (int followed = 0; followed < kLinksFollowed && QFileInfo(at).isSymLink(); ++followed)
        at = QFileInfo(at).symLinkTarget();
    return QFileInfo(at).isSymLink();
}

}  // namespace

QString finalTarget(const QString& path, bool* loops)
{
    if (loops)
        *loops = false;
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // The system's own walk (realpath): each link read from its own folder,
    // folder links and ".." on the way taken as it takes them. Qt gives
    // nothing for a chain that ends nowhere, but the path itself for one the
    // walk gave up on (a loop, a folder it may not search): an end that is
    // still a link was not reached.
    const QString end = info.canonicalFilePath();
    if (!end.isEmpty() && !QFileInfo(end).isSymLink())
        return end;
    if (loops)
        *loops = Loops(path);
    return QString();
}

}  // namespace GBQCLinkTarget
