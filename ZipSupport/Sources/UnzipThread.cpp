/*
 * Runs a ZipArchive extraction on a worker thread, reporting progress through signals and pausing
 * on each failed entry until another thread calls Answer. Before each entry it records which
 * target paths, with their parent folders inside the destination, existed before the extraction
 * began. For those paths it keeps the copy the archive sets aside when it overwrites a file. A
 * roll-back walks the extracted names in reverse order, puts kept copies back and removes what the
 * extraction made. Copies still held at the end are deleted.
 */
#include "UnzipThread.h"

#include <windows.h>

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>

#include "ILogInterface.h"
#include "ZipNativePath.h"
#include "ZipReplace.h"

namespace Quorvel {

UnzipThread::UnzipThread(const QString& archivePath, const QString& folder)
    : mArchive(archivePath), mFolder(folder)
{
}

UnzipThread::~UnzipThread() = default;

// Setting the flag under the mutex before notifying means an answer that arrives before the wait
// starts is still seen.
void UnzipThread::Answer(int answer)
{
    std::lock_guard<std::mutex> locker(mAnswerMutex);
    ErrorAnswer = answer;
    mAnswered = true;
    mAnswerCondition.notify_all();
}

void UnzipThread::run()
{
    // No exception leaves the thread's entry.
    try {
        Extract();
    } catch (const std::exception& e) {
        log_assert(QStringLiteral("Extraction ended by an exception: ") +
                       QString::fromLocal8Bit(e.what()),
                   QStringLiteral("Quorvel::UnzipThread::run"));
    } catch (...) {
        log_assert(QStringLiteral("Extraction ended by an exception"),
                   QStringLiteral("Quorvel::UnzipThread::run"));
    }
}

void UnzipThread::Extract()
{
    QStringList extracted;
    mSeen.clear();
    mThereBefore.clear();
    mReplaced.clear();
    // Makes the archive set aside any file it overwrites, so a roll-back has something to put
    // back.
    mArchive.KeepReplacedFiles(true);
    emit InitProgress(mArchive.StartIterate());
    while (!mArchive.AtEnd()) {
        emit Progress(mArchive.CurrentIndex(), mArchive.CurrentFileName());
        NoteWhatWasThere(mArchive.CurrentFileName());
        if (mArchive.ExtractCurrent(mFolder, QString())) {
            NoteReplaced(mArchive.CurrentFileName());
            extracted.append(mArchive.CurrentFileName());
            mArchive.Next();
            continue;
        }
        switch (WaitForAnswer(mArchive.LastError())) {
        case cSkip:
            mArchive.Next();
            break;
        case cStop:
            mArchive.StopIterate();
            break;
        case cRollBackAndStop:
            // Only names in extracted are undone; entries that failed or were skipped made nothing
            // that is removed here.
            RemoveExtracted(QDir(mFolder), extracted);
            mArchive.StopIterate();
            break;
        default:
            break;  // the same entry again
        }
    }
    // Reached when extraction ends or stops; the copies set aside are no longer needed once the
    // extraction stands.
    DropReplaced();
    emit DoneProgress();
}

QString UnzipThread::TargetOf(const QDir& folder, const QString& name) const
{
    // Backslashes become slashes before cleaning, so folder /d and entry "a\b\..\c.txt" give
    // "/d/a/c.txt".
    return QDir::cleanPath(folder.absoluteFilePath(QString(name).replace(u'\\', u'/')));
}

void UnzipThread::NoteWhatWasThere(const QString& name)
{
    // Before the entry can make its target or folders: the first sight of a
    // path tells whether it was there before the extraction.
    QString top = QDir::cleanPath(QDir(mFolder).absolutePath());
    if (!top.endsWith(u'/'))
        top += u'/';
    for (QString path = TargetOf(QDir(mFolder), name);
         path.startsWith(top) && !mSeen.contains(path); path = QFileInfo(path).path()) {
        mSeen.insert(path);
        const QFileInfo item(path);
        // isSymLink also counts a link whose target is gone, which QFileInfo::exists reports as
        // absent.
        if (item.exists() || item.isSymLink())
            mThereBefore.insert(path);
    }
}

void UnzipThread::NoteReplaced(const QString& name)
{
    // An empty aside means this entry overwrote nothing.
    const QString aside = mArchive.ReplacedAside();
    if (aside.isEmpty())
        return;
    const QString target = TargetOf(QDir(mFolder), name);
    // A file an earlier entry of this extraction wrote is not kept.
    if (mThereBefore.contains(target) && !mReplaced.contains(target))
        mReplaced.insert(target, aside);
    else
        ZipReplace::Remove(aside);
}

// All held copies go, and the map is emptied so a later pass finds nothing left.
void UnzipThread::DropReplaced()
{
    for (const QString& aside : qAsConst(mReplaced))
        ZipReplace::Remove(aside);
    mReplaced.clear();
}

int UnzipThread::WaitForAnswer(const QString& error)
{
    {
        std::lock_guard<std::mutex> locker(mAnswerMutex);
        // Cleared before the signal, so an answer left from an earlier error cannot satisfy this
        // wait.
        mAnswered = false;
    }
    emit NotifyError(error);
    std::unique_lock<std::mutex> locker(mAnswerMutex);
    // The loop guards against wakeups without an answer.
    while (!mAnswered)
        mAnswerCondition.wait(locker);
    return ErrorAnswer;
}

void UnzipThread::RemoveExtracted(const QDir& folder, const QStringList& names)
{
    QStringList ordered = names;
    ordered.removeDuplicates();
    // In descending order a path sorts before any folder that is its prefix, for example "a/b.txt"
    // before "a", so files go before the folders holding them.
    std::sort(ordered.begin(), ordered.end(), std::greater<QString>());
    int remaining = ordered.size();
    for (const QString& name : ordered) {
        --remaining;
        // Progress counts down to 0 as entries are undone.
        emit Progress(remaining, name);
        const QString path = TargetOf(folder, name);
        const QFileInfo item(path);
        if (mReplaced.contains(path)) {
            // Once back, the file is no longer this extraction's to remove;
            // one that does not go back stays under its aside name.
            if (ZipReplace::PutBack(mReplaced.value(path), path))
                mReplaced.remove(path);
        } else if (mThereBefore.contains(path)) {
            continue;
        } else if (item.isFile()) {
            ZipReplace::Remove(path);
        } else if (item.isDir()) {
            // RemoveDirectoryW removes only empty folders, so a folder still holding other files
            // stays.
            RemoveDirectoryW(reinterpret_cast<LPCWSTR>(ZipNativePath::Long(path).utf16()));
        }
    }
    // What did not go back is the only copy left of the user's file.
    mReplaced.clear();
}

}  // namespace Quorvel
