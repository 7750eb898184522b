/*
 * Makes the missing folders of a path one level at a time and records each new one in mMade,
 * outermost first. The destructor removes the recorded folders in reverse order, deepest first, so
 * only folders this object made are taken away.
 */
#include "ZipMadeFolders.h"

#include <QDir>
#include <QFileInfo>

namespace Quorvel {

ZipMadeFolders::~ZipMadeFolders()
{
    // rmdir removes an empty folder only.
    for (auto made = mMade.crbegin(); made != mMade.crend(); ++made)
        QDir().rmdir(*made);
}

bool ZipMadeFolders::Make(const QString& path)
{
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo(current).isDir()) {
        const QString parent = QFileInfo(current).path();
        // The root is reached without finding an existing folder, so nothing can be made.
        if (parent == current)
            return false;
        missing.prepend(QFileInfo(current).fileName());
        current = parent;
    }
    QDir level(current);
    for (const QString& name : missing) {
        if (!level.mkdir(name))
            return false;
        mMade << level.absoluteFilePath(name);
        if (!level.cd(name))
            return false;
    }
    return true;
}

}  // namespace Quorvel
