#include "UnzipThread.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <functional>

#include "ILogInterface.h"

namespace Quorvel {

UnzipThread::UnzipThread(const QString& archivePath, const QString& folder)
    : mArchive(archivePath), mFolder(folder)
{
}

UnzipThread::~UnzipThread() = default;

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
    emit InitProgress(mArchive.StartIterate());
    while (!mArchive.AtEnd()) {
        emit Progress(mArchive.CurrentIndex(), mArchive.CurrentFileName());
        if (mArchive.ExtractCurrent(mFolder, QString())) {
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
            RemoveExtracted(QDir(mFolder), extracted);
            mArchive.StopIterate();
            break;
        default:
            break;  // the same entry again
        }
    }
    emit DoneProgress();
}

int UnzipThread::WaitForAnswer(const QString& error)
{
    {
        std::lock_guard<std::mutex> locker(mAnswerMutex);
        mAnswered = false;
    }
    emit NotifyError(error);
    std::unique_lock<std::mutex> locker(mAnswerMutex);
    while (!mAnswered)
        mAnswerCondition.wait(locker);
    return ErrorAnswer;
}

void UnzipThread::RemoveExtracted(const QDir& folder, const QStringList& names)
{
    QStringList ordered = names;
    ordered.removeDuplicates();
    std::sort(ordered.begin(), ordered.end(), std::greater<QString>());
    int remaining = ordered.size();
    for (const QString& name : ordered) {
        --remaining;
        emit Progress(remaining, name);
        const QFileInfo item(folder.absoluteFilePath(name));
        if (item.isFile())
            QFile::remove(item.absoluteFilePath());
        else if (item.isDir())
            QDir().rmdir(item.absoluteFilePath());
    }
}

}  // namespace Quorvel
