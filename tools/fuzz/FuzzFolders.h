#pragma once
// What lies in a folder of the sandbox, for the targets that check what an
// extraction made and where.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegExp>
#include <QString>

#include <map>

// Every file and folder below a folder, links not followed: path -> size
// (-1 for a folder, -2 for a link). The stand-in's store of what Windows
// keeps about files (one "<device>-<inode>" entry per file) is the system's.
inline std::map<QString, qint64> FuzzListing(const QString& folder)
{
    static const QRegExp store(QStringLiteral("[0-9a-f]+-[0-9a-f]+"));
    std::map<QString, qint64> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = info.filePath();
        if (path == folder + "/attributes" ||
            (info.path() == folder + "/attributes" && store.exactMatch(info.fileName()) && info.isFile()))
            continue;
        all[path] = info.isSymLink() ? -2 : info.isDir() ? -1 : info.size();
    }
    return all;
}
