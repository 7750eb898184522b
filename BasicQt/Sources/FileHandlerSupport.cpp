#include "FileHandlerSupport.h"

#include <windows.h>

#include <QThread>
#include <QTime>

#include "FileHandlerPrimitives.h"
#include "GRandom.h"

namespace Quorvel {
namespace FileHandlerSupport {

const QString kHiddenPrefix = QStringLiteral(".~#~");
const QString kDeletedMark = QStringLiteral("_del_");
const QString kAsidePrefix = QStringLiteral(".~old");
const QString kCompanionPrefix = QStringLiteral("._");

namespace {

thread_local unsigned int tRandomState = 1;

// The canonical path of the path, or of its nearest existing folder with the
// missing names appended (a destination not made yet).
QString CanonicalOrNearest(const QString& path)
{
    QFileInfo info(path);
    QString missing;
    QString current = info.absoluteFilePath();
    while (!QFileInfo::exists(current)) {
        const QFileInfo here(current);
        const QString parent = here.absolutePath();
        if (parent == current)
            return QString();
        missing = missing.isEmpty() ? here.fileName() : here.fileName() + u'/' + missing;
        current = parent;
    }
    const QString canonical = QFileInfo(current).canonicalFilePath();
    if (canonical.isEmpty() || missing.isEmpty())
        return canonical;
    return canonical.endsWith(u'/') ? canonical + missing : canonical + u'/' + missing;
}

}  // namespace

QString Location(const char* operation)
{
    return QStringLiteral("FileHandler::") + QLatin1String(operation);
}

bool IsCompanionName(const QString& fileName)
{
    return fileName.startsWith(kCompanionPrefix, Qt::CaseSensitive);
}

QFileInfo CompanionOf(const QString& path)
{
    const QFileInfo info(path);
    return QFileInfo(info.absoluteDir(), kCompanionPrefix + info.fileName());
}

bool HasCompanion(const QString& path)
{
    return !IsCompanionName(QFileInfo(path).fileName()) && CompanionOf(path).exists();
}

QString CompanionPathFor(const QString& destination)
{
    const QFileInfo info(destination);
    return QFileInfo(info.absoluteDir(), kCompanionPrefix + info.fileName()).absoluteFilePath();
}

bool IsFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// The link test first: its one status call also tells whether anything is
// there, so that nothing more is asked.
bool ExistsOrIsLink(const QFileInfo& info)
{
    return info.isSymLink() || info.exists();
}

// Only entries that both exist can have one canonical path; the test of that
// spares resolving every component of the paths when one is missing (mostly
// the second, a destination).
bool SameEntry(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (!b.exists() || !a.exists())
        return false;
    const QString canonical = a.canonicalFilePath();
    return !canonical.isEmpty() && canonical == b.canonicalFilePath();
}

bool IsSameOrBelow(const QString& inner, const QString& outer)
{
    const QString folder = QFileInfo(outer).canonicalFilePath();
    const QString path = CanonicalOrNearest(inner);
    if (folder.isEmpty() || path.isEmpty())
        return false;
    if (path == folder)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

// Nothing at the target takes nothing: the common case, a destination not
// made yet, costs one status call. The source's own folder stands for the
// source itself, so that a link is found where it lies as well as where it
// leads.
bool RemovalTakes(const QString& target, const QString& source)
{
    const QFileInfo outer(target);
    if (!outer.exists())
        return false;
    if (SameEntry(source, target))
        return true;
    return IsFolder(outer) && (IsSameOrBelow(QFileInfo(source).absolutePath(), target) ||
                               IsSameOrBelow(source, target));
}

bool RenameMayPass(uint32_t error)
{
    return error == 0 || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// Only the wanted rights are asked first: each is an access check of its own.
bool AddPermissions(const QString& path, QFile::Permissions wanted, QString& error)
{
    const QFileInfo info(path);
    if ((!(wanted & QFile::ReadUser) || info.isReadable()) &&
        (!(wanted & QFile::WriteUser) || info.isWritable()))
        return true;
    const QFile::Permissions present = info.permissions();
    if ((present & wanted) == wanted)
        return true;
    return FileHandlerPrimitives::Current().setPermissions(path, present | wanted, error);
}

void SeedThreadRandom(uint32_t seed)
{
    tRandomState = seed;
}

// Two steps give 30 bits, so that names spread over more than one step's 15.
uint32_t ThreadRandom()
{
    const uint32_t high = uint32_t(GFramework::rand_r(&tRandomState));
    return (high << 15) | uint32_t(GFramework::rand_r(&tRandomState));
}

uint32_t TimeAndThreadSeed()
{
    const uint32_t milliseconds = uint32_t(QTime(0, 0).msecsTo(QTime::currentTime()));
    const uint32_t thread = uint32_t(reinterpret_cast<quintptr>(QThread::currentThread()));
    return milliseconds ^ thread;
}

QString RandomSuffix()
{
    const uint32_t value = ThreadRandom() % 0xFFFFFFFFu;
    return QStringLiteral("_%1").arg(value, 5, 16, QLatin1Char('0'));
}

}  // namespace FileHandlerSupport
}  // namespace Quorvel
