#pragma once
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "ZipArchive.h"

namespace Quorvel {

// Extracts a whole archive into a folder on a thread of its own, for a user
// interface that shows progress and stays responsive. Each entry is announced
// (Progress) before it is extracted with ZipArchive, without a password; when
// one fails, the thread puts the error to its owner (NotifyError) and waits
// until the owner answers through Answer: 2 skips the entry, 3 stops, 4 undoes
// what was extracted and stops, any other value tries the entry again.
// InitProgress comes first, DoneProgress last, also after a stop.
//
// A roll-back leaves the folder as it was: a file an entry replaced is kept
// aside under a hidden name of its own beside it (ZipArchive::
// KeepReplacedFiles) until the extraction ends, and the roll-back puts it
// back; a folder that was there stays. When the extraction ends otherwise,
// the files set aside are removed.
//
// The owner answers from its own thread (a queued receiver of NotifyError),
// or from the worker's own thread through a direct connection: the worker
// holds no lock while it emits. It waits until an answer was given after the
// error it announced, so neither a stray wake-up nor an old answer moves it.
//
// Nothing in the library starts one: it is for applications with a user
// interface of their own. The thread must have finished before the object is
// destroyed.
class UnzipThread : public QThread {
    Q_OBJECT

public:
    static const int32_t cSkip = 2;
    static const int32_t cStop = 3;
    static const int32_t cRollBackAndStop = 4;

    UnzipThread(const QString& archivePath, const QString& folder);
    ~UnzipThread() override;

public slots:
    // The owner's answer to the last NotifyError; wakes the worker.
    void Answer(int answer);

signals:
    void InitProgress(int inNumFiles);
    void Progress(int inIndex, const QString& inFileName);
    void DoneProgress();
    void NotifyError(const QString& inError);

protected:
    void run() override;
    // Announces the error and blocks until the owner has answered it.
    int WaitForAnswer(const QString& error);
    // Undoes the extracted names, those inside a folder before the folder,
    // announcing each: a file that replaced one from before the extraction
    // gives way to that one, any other file or folder made goes; failures
    // are ignored (a file that does not go back stays under its aside name).
    void RemoveExtracted(const QDir& folder, const QStringList& names);

    // The answer and its flag are kept under a standard mutex rather than a
    // QMutex: Qt's own locking is invisible to the thread sanitizer, which
    // must see this hand-over between the two threads.
    std::condition_variable mAnswerCondition;
    int32_t ErrorAnswer = 0;
    // Set by Answer, cleared before each NotifyError.
    bool mAnswered = false;
    ZipArchive mArchive;
    QString mFolder;
    std::mutex mAnswerMutex;

private:
    void Extract();
    // The path an entry name stands for below the destination.
    QString TargetOf(const QDir& folder, const QString& name) const;
    // Notes which of the entry's target and its folders were there before
    // this extraction touched them.
    void NoteWhatWasThere(const QString& name);
    // After an entry was extracted: keeps the file it replaced, if that was
    // one from before the extraction, else removes it.
    void NoteReplaced(const QString& name);
    // Removes the files set aside that were not put back.
    void DropReplaced();

    // Paths below the destination seen so far, and those of them that were
    // there before the extraction.
    QSet<QString> mSeen;
    QSet<QString> mThereBefore;
    // Target path -> the file from before the extraction that it replaced.
    QHash<QString, QString> mReplaced;
};

}  // namespace Quorvel
