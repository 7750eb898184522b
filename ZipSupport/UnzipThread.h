#pragma once
#include <QDir>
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
    // Removes the extracted names, those inside a folder before the folder,
    // announcing each; failures are ignored.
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
};

}  // namespace Quorvel
