// The read-only queries: counts, lists, byte counts, access and searches.
// None of them changes the file system or logs.
#include <windows.h>

#include <QSet>

#include <deque>

#include "FileHandler.h"
#include "FileHandlerSupport.h"

namespace Quorvel {

using namespace FileHandlerSupport;

namespace {

// kVisibleSet omits Hidden and System, so counts, lists and searches skip hidden and system
// entries. kByteSet includes them, so byte counts cover every entry.
const QDir::Filters kVisibleSet = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
const QDir::Filters kByteSet = QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot;
const QDir::Filters kFileOnlySet = QDir::Files;
const QDir::Filters kSubfolderSet = QDir::Dirs | QDir::NoDotAndDotDot;

QFileInfoList Entries(const QString& folder, QDir::Filters filters)
{
    // NoSort keeps the file system's order, so list order and the first match a search returns
    // both follow it.
    return QDir(folder).entryInfoList(filters, QDir::NoSort);
}

// A breadth-first walk: entries are taken from the front, a folder's entries
// appended at the back. A folder is listed once: one reached again through a
// symbolic link (same canonical path) is not listed, so a link cycle ends.
class TreeWalk {
public:
    explicit TreeWalk(QDir::Filters filters) : mFilters(filters) {}

    void Push(const QFileInfo& entry) { mQueue.push_back(entry); }
    void PushEntriesOf(const QString& folder)
    {
        if (!FirstVisit(folder))
            return;
        for (const QFileInfo& entry : Entries(folder, mFilters))
            mQueue.push_back(entry);
    }
    bool Next(QFileInfo& entry)
    {
        if (mQueue.empty())
            return false;
        entry = mQueue.front();
        mQueue.pop_front();
        return true;
    }

private:
    bool FirstVisit(const QString& folder)
    {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // A path with no canonical form, such as a missing folder, is not recorded; listing it
        // then yields nothing.
        if (canonical.isEmpty())
            return true;
        if (mVisited.contains(canonical))
            return false;
        mVisited.insert(canonical);
        return true;
    }

    QDir::Filters mFilters;
    std::deque<QFileInfo> mQueue;
    QSet<QString> mVisited;
};

// The folders on the calling thread's depth-first search: a folder met again
// through a link is not searched twice. Cleared by the outermost call.
thread_local QSet<QString> tDepthFirstVisited;
// The nesting depth of live DepthFirstScope objects on this thread: only the outermost one clears
// the shared set.
thread_local int tDepthFirstNesting = 0;

class DepthFirstScope {
public:
    DepthFirstScope()
    {
        if (tDepthFirstNesting++ == 0)
            tDepthFirstVisited.clear();
    }
    ~DepthFirstScope()
    {
        if (--tDepthFirstNesting == 0)
            tDepthFirstVisited.clear();
    }
    DepthFirstScope(const DepthFirstScope&) = delete;
    DepthFirstScope& operator=(const DepthFirstScope&) = delete;

    bool FirstVisit(const QString& folder)
    {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty())
            return true;
        if (tDepthFirstVisited.contains(canonical))
            return false;
        tDepthFirstVisited.insert(canonical);
        return true;
    }
};

}  // namespace

int FileHandler::getTopLevelFileCount(const QString& path)
{
    const QFileInfo info(path);
    // A file counts as 1; a missing path lists nothing and gives 0.
    if (info.isFile())
        return 1;
    return Entries(path, kVisibleSet).size();
}

int FileHandler::getFileCount(const QString& path)
{
    if (QFileInfo(path).isFile())
        return 1;
    TreeWalk walk(kVisibleSet);
    walk.PushEntriesOf(path);
    int count = 0;
    QFileInfo entry;
    // Only files are counted; every other entry, including a link to a folder, is entered, and
    // FirstVisit stops a link cycle.
    while (walk.Next(entry)) {
        if (entry.isFile())
            ++count;
        else
            walk.PushEntriesOf(entry.absoluteFilePath());
    }
    return count;
}

QStringList FileHandler::getFileList(const QString& path, bool files, bool folders, bool relative)
{
    // Assumes `path` is written as absoluteFilePath writes it. For example, "C:/a" gives 5, and
    // "C:/a/b.txt".mid(5) is "b.txt".
    const int prefixLength = path.size() + 1;
    const QFileInfo info(path);
    // A file with `files` false falls through and yields an empty list, since listing a file gives
    // nothing.
    if (info.isFile() && files)
        return QStringList(ConvertPath(relative ? info.fileName() : path));
    QStringList result;
    TreeWalk walk(kVisibleSet);
    walk.PushEntriesOf(path);
    QFileInfo entry;
    while (walk.Next(entry)) {
        const QString absolute = entry.absoluteFilePath();
        const QString item = relative ? absolute.mid(prefixLength) : absolute;
        if (entry.isFile()) {
            if (files)
                result.append(item);
            continue;
        }
        if (folders)
            result.append(item);
        walk.PushEntriesOf(absolute);
    }
    return result;
}

qint64 FileHandler::getByteCount(const QString& path, bool withCompanion)
{
    const QFileInfo info(path);
    // Only a single file adds its companion; for a folder `withCompanion` is unused and every
    // entry below is summed.
    if (info.isFile())
        return info.size() + (withCompanion ? getDotUnderscoreByteCount(path) : 0);
    TreeWalk walk(kByteSet);
    walk.PushEntriesOf(path);
    qint64 bytes = 0;
    QFileInfo entry;
    while (walk.Next(entry)) {
        if (entry.isFile())
            bytes += entry.size();
        else
            walk.PushEntriesOf(entry.absoluteFilePath());
    }
    return bytes;
}

qint64 FileHandler::getDotUnderscoreByteCount(const QString& path)
{
    return HasCompanion(path) ? CompanionOf(path).size() : 0;
}

int FileHandler::countFolderItems(const QString& path)
{
    TreeWalk walk(kVisibleSet);
    // The starting path is counted too: a folder holding two files gives 3. Links are counted but
    // never entered.
    walk.Push(QFileInfo(path));
    int count = 0;
    QFileInfo entry;
    while (walk.Next(entry)) {
        ++count;
        if (entry.isDir() && !entry.isSymLink())
            walk.PushEntriesOf(entry.absoluteFilePath());
    }
    return count;
}

bool FileHandler::checkAccess(const QString& path)
{
    TreeWalk walk(kVisibleSet);
    walk.Push(QFileInfo(path));
    QFileInfo entry;
    while (walk.Next(entry)) {
        if (entry.isFile()) {
            const QString native = longFileName(entry.absoluteFilePath());
            // FILE_SHARE_READ makes the open fail while another process holds the file open for
            // writing, so such a file counts as not accessible.
            const HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(native.utf16()),
                                            GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            // The last error is read at once so that CloseHandle cannot change it. An open that
            // succeeded but left a nonzero error still counts as no access, after the handle is
            // closed.
            const DWORD error = GetLastError();
            if (file == INVALID_HANDLE_VALUE)
                return false;
            CloseHandle(file);
            if (error != 0)
                return false;
        } else if (entry.isDir() && !entry.isSymLink()) {
            walk.PushEntriesOf(entry.absoluteFilePath());
        }
    }
    return true;
}

QString FileHandler::findFile(const QString& folder, const QString& name)
{
    if (!QDir(folder).exists())
        return QString();
    const QString wanted = name.toLower();
    TreeWalk walk(kVisibleSet);
    walk.PushEntriesOf(folder);
    QFileInfo entry;
    while (walk.Next(entry)) {
        // Names are compared lower-cased, and folders can match too. Because the walk is
        // breadth-first, the shallowest match wins.
        if (entry.fileName().toLower() == wanted)
            return entry.absoluteFilePath();
        if (!entry.isFile())
            walk.PushEntriesOf(entry.absoluteFilePath());
    }
    return QString();
}

QString FileHandler::findFileByWildcard(const QString& folder, const QString& pattern)
{
    if (!QDir(folder).exists())
        return QString();
    // A whole-name, case-insensitive wildcard: "*.txt" matches "A.TXT" but not "a.txt.bak".
    const QRegExp rule(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    TreeWalk walk(kVisibleSet);
    walk.PushEntriesOf(folder);
    QFileInfo entry;
    while (walk.Next(entry)) {
        if (rule.exactMatch(entry.fileName()))
            return entry.absoluteFilePath();
        if (!entry.isFile())
            walk.PushEntriesOf(entry.absoluteFilePath());
    }
    return QString();
}

QString FileHandler::findFileDepthFirst(const QString& folder, const QString& name, int maxDepth,
                                        int depth)
{
    const QDir dir(folder);
    if (!dir.exists())
        return QString();
    // Each recursive call opens its own scope, and all of them share the thread's visited set
    // until the outermost call returns.
    DepthFirstScope scope;
    if (!scope.FirstVisit(folder))
        return QString();
    const QString wanted = name.toLower();
    // Files at this level are all checked before any subfolder is entered.
    for (const QFileInfo& file : dir.entryInfoList(kFileOnlySet, QDir::NoSort)) {
        if (file.fileName().toLower() == wanted)
            return file.absoluteFilePath();
    }
    // A maxDepth of 0 or less means no limit. With maxDepth 1, the files of `folder` (depth 0) and
    // those of its direct subfolders (depth 1) are searched, and no deeper.
    if (maxDepth > 0 && depth >= maxDepth)
        return QString();
    for (const QFileInfo& subfolder : dir.entryInfoList(kSubfolderSet, QDir::NoSort)) {
        const QString found =
            findFileDepthFirst(subfolder.absoluteFilePath(), name, maxDepth, depth + 1);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

}  // namespace Quorvel
