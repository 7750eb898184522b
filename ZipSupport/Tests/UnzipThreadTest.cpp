// The background extraction thread: its signals in order, the owner's
// answers (skip, stop, roll back, retry) from the owner's thread and through a
// direct connection, and a wake-up without an answer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "UnzipThread.h"
#include "ZipTestSupport.h"

using Quorvel::UnzipThread;
using namespace ZipTest;

namespace {

QString Archive(const QString& name)
{
    return QString::fromUtf8(ZIP_EXTRACT_ARCHIVES) + "/" + name;
}

// Wakes the worker without answering, as a stray wake-up would.
class WakeableUnzipThread : public UnzipThread {
public:
    using UnzipThread::UnzipThread;
    void WakeWithoutAnswer()
    {
        std::lock_guard<std::mutex> locker(mAnswerMutex);
        mAnswerCondition.notify_all();
    }
};

// Every signal of a thread in the order the worker emits them, recorded on
// the worker's thread (under a standard mutex, which the thread sanitizer
// sees).
class EventLog {
public:
    explicit EventLog(UnzipThread& thread)
    {
        QObject::connect(&thread, &UnzipThread::InitProgress, &thread,
                         [this](int count) { Add(QString("init %1").arg(count)); },
                         Qt::DirectConnection);
        QObject::connect(&thread, &UnzipThread::Progress, &thread,
                         [this](int index, const QString& name) {
                             Add(QString("progress %1 %2").arg(index).arg(name));
                         },
                         Qt::DirectConnection);
        QObject::connect(&thread, &UnzipThread::DoneProgress, &thread,
                         [this] { Add("done"); }, Qt::DirectConnection);
        QObject::connect(&thread, &UnzipThread::NotifyError, &thread,
                         [this](const QString& error) { Add("error " + error); },
                         Qt::DirectConnection);
    }
    QStringList Events() const
    {
        std::lock_guard<std::mutex> locker(mMutex);
        return mEvents;
    }

private:
    void Add(const QString& event)
    {
        std::lock_guard<std::mutex> locker(mMutex);
        mEvents << event;
    }
    mutable std::mutex mMutex;
    QStringList mEvents;
};

class UnzipThreadTest : public ::testing::Test {
protected:
    void SetUp() override { mDestination = Folder("dest"); }

    // Runs the thread to its end, the owner answering each error on this
    // thread with the next of `answers` (3 once they run out). A watchdog
    // fails the test when the thread has not ended after 20 seconds. The end
    // is seen through a flag the worker sets last, so that what it recorded
    // before (signal spies among it) is visibly handed over to this thread;
    // QThread's own hand-over happens inside Qt, where the thread sanitizer
    // cannot see it.
    void Run(UnzipThread& thread, QList<int> answers,
             std::function<void(UnzipThread&, int)> answer = nullptr)
    {
        QObject owner;
        QObject::connect(&thread, &UnzipThread::NotifyError, &owner,
                         [&](const QString&) {
                             const int next = answers.isEmpty() ? 3 : answers.takeFirst();
                             if (answer)
                                 answer(thread, next);
                             else
                                 thread.Answer(next);
                         });
        std::atomic<bool> finished{false};
        QObject::connect(&thread, &QThread::finished, &owner,
                         [&finished] { finished.store(true, std::memory_order_release); },
                         Qt::DirectConnection);
        thread.start();
        const bool ended =
            QTest::qWaitFor([&] { return finished.load(std::memory_order_acquire); }, 20000);
        EXPECT_TRUE(ended) << "the worker did not end";
        if (!ended) {
            for (int i = 0; i < 1000 && !thread.wait(10); ++i)
                thread.Answer(3);
        }
        ASSERT_TRUE(thread.wait(20000));
        EXPECT_TRUE(answers.isEmpty()) << "answers left over";
    }

    QString mDestination;
};

TEST_F(UnzipThreadTest, SignalsAsTheMetaObjectLists)
{
    const QMetaObject& meta = UnzipThread::staticMetaObject;
    EXPECT_STREQ(meta.className(), "Quorvel::UnzipThread");
    const struct {
        const char* signature;
        QList<QByteArray> names;
    } signals_[] = {
        {"InitProgress(int)", {"inNumFiles"}},
        {"Progress(int,QString)", {"inIndex", "inFileName"}},
        {"DoneProgress()", {}},
        {"NotifyError(QString)", {"inError"}},
    };
    int own = 0;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal) {
            ASSERT_LT(own, 4);
            EXPECT_EQ(meta.method(i).methodSignature(), QByteArray(signals_[own].signature));
            EXPECT_EQ(meta.method(i).parameterNames(), signals_[own].names);
            ++own;
        }
    EXPECT_EQ(own, 4);
    EXPECT_GE(meta.indexOfSlot("Answer(int)"), meta.methodOffset());
}

TEST_F(UnzipThreadTest, AnArchiveThatDoesNotOpen)
{
    RecordingLogger log;
    UnzipThread thread(SandboxPath("missing.zip"), mDestination);
    EventLog events(thread);
    QSignalSpy init(&thread, &UnzipThread::InitProgress);
    QSignalSpy done(&thread, &UnzipThread::DoneProgress);
    Run(thread, {});
    EXPECT_EQ(events.Events(), QStringList({"init 0", "done"}));
    ASSERT_EQ(init.count(), 1);
    EXPECT_EQ(init.at(0).at(0).toInt(), 0);
    EXPECT_EQ(done.count(), 1);
}

TEST_F(UnzipThreadTest, ThreeEntriesThatExtract)
{
    UnzipThread thread(Archive("three.zip"), mDestination);
    EventLog events(thread);
    QSignalSpy progress(&thread, &UnzipThread::Progress);
    QSignalSpy errors(&thread, &UnzipThread::NotifyError);
    Run(thread, {});
    EXPECT_EQ(events.Events(), QStringList({"init 3", "progress 0 one.txt", "progress 1 two.txt",
                                            "progress 2 three.txt", "done"}));
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 1);
    EXPECT_EQ(progress.at(1).at(1).toString(), QString("two.txt"));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(ReadFile(mDestination + "/three.txt"), QByteArray("3\n"));
}

// The owner's answers after failures, table-driven: the signals in order and
// what is left in the destination.
TEST_F(UnzipThreadTest, AnswersToFailures)
{
    const QString badError = "error Can't close current file bad.txt.";
    const struct {
        const char* archive;
        QList<int> answers;
        QStringList events;
        QStringList left;
    } cases[] = {
        {"second-fails.zip", {2},
         {"init 3", "progress 0 one.txt", "progress 1 bad.txt", badError, "progress 2 three.txt",
          "done"},
         {"one.txt", "three.txt"}},
        {"second-fails.zip", {1, 7, 2},
         {"init 3", "progress 0 one.txt", "progress 1 bad.txt", badError, "progress 1 bad.txt",
          badError, "progress 1 bad.txt", badError, "progress 2 three.txt", "done"},
         {"one.txt", "three.txt"}},
        {"first-fails.zip", {3}, {"init 2", "progress 0 bad.txt", badError, "done"}, {}},
        {"rollback.zip", {4},
         {"init 4", "progress 0 a/", "progress 1 a/x.txt", "progress 2 b.txt",
          "progress 3 bad.txt", badError, "progress 2 b.txt", "progress 1 a/x.txt",
          "progress 0 a/", "done"},
         {}},
        // A stop keeps what was extracted.
        {"rollback.zip", {3},
         {"init 4", "progress 0 a/", "progress 1 a/x.txt", "progress 2 b.txt",
          "progress 3 bad.txt", badError, "done"},
         {"a/", "a/x.txt", "b.txt"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " case " + std::to_string(n));
        const QString destination = Folder(QString("dest%1").arg(n++));
        UnzipThread thread(Archive(c.archive), destination);
        EventLog events(thread);
        QSignalSpy errors(&thread, &UnzipThread::NotifyError);
        Run(thread, c.answers);
        EXPECT_EQ(events.Events(), c.events);
        EXPECT_EQ(errors.count(), c.answers.size());
        QStringList left;
        for (const QString& line : Listing(destination))
            left << line.section(' ', 0, 0);
        EXPECT_EQ(left, c.left);
    }
}

// Files that were in the destination before: a roll-back brings back each
// one an entry replaced (and keeps a folder that was there), so the folder is
// as it was; an extraction that ends otherwise keeps the new files and
// leaves none of the old ones beside them.
TEST_F(UnzipThreadTest, ARollBackBringsBackTheFilesEntriesReplaced)
{
    const QList<QPair<QString, QByteArray>> oldFiles = {{"b.txt", "OLD-DATA b"},
                                                        {"a/x.txt", "OLD-DATA x"},
                                                        {"one.txt", "OLD-DATA one"},
                                                        {"two.txt", "OLD-DATA two"}};
    const struct {
        const char* archive;
        QList<int> answers;
        bool emptyFolderA;  // an empty folder a/ instead of the old files
        // The files left (names with contents), when not the folder as before.
        QMap<QString, QByteArray> left;
    } cases[] = {
        {"rollback.zip", {4}, false, {}},
        {"rollback.zip", {4}, true, {}},
        {"rollback.zip", {3}, false,
         {{"a/x.txt", "x\n"}, {"b.txt", "b\n"}, {"one.txt", "OLD-DATA one"},
          {"two.txt", "OLD-DATA two"}}},
        {"second-fails.zip", {2}, false,
         {{"a/x.txt", "OLD-DATA x"}, {"b.txt", "OLD-DATA b"}, {"one.txt", "1\n"},
          {"two.txt", "OLD-DATA two"}, {"three.txt", "3\n"}}},
        {"three.zip", {}, false,
         {{"a/x.txt", "OLD-DATA x"}, {"b.txt", "OLD-DATA b"}, {"one.txt", "1\n"},
          {"two.txt", "2\n"}, {"three.txt", "3\n"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " case " + std::to_string(n));
        const QString destination = Folder(QString("before%1").arg(n++));
        if (c.emptyFolderA)
            QDir().mkpath(destination + "/a");
        else
            for (const auto& file : oldFiles)
                ASSERT_TRUE(WriteFile(destination + "/" + file.first, file.second));
        const QStringList before = Listing(destination);
        UnzipThread thread(Archive(c.archive), destination);
        Run(thread, c.answers);
        if (c.left.isEmpty()) {
            EXPECT_EQ(Listing(destination), before);
            continue;
        }
        QStringList expected;
        for (auto it = c.left.cbegin(); it != c.left.cend(); ++it) {
            expected << it.key() + " " + QCryptographicHash::hash(it.value(),
                                                                 QCryptographicHash::Sha1)
                                                .toHex();
        }
        expected << "a/";
        expected.sort();
        EXPECT_EQ(Listing(destination), expected);
    }
}

TEST_F(UnzipThreadTest, EncryptedEntriesFailWithoutAPassword)
{
    UnzipThread thread(Archive("encrypted.zip"), mDestination);
    EventLog events(thread);
    Run(thread, {2, 2});
    const QStringList all = events.Events();
    EXPECT_EQ(all.filter(QRegExp("^error ")).size(), 2);
    EXPECT_EQ(Listing(mDestination).size(), 1);
    EXPECT_EQ(ReadFile(mDestination + "/plain.txt"), QByteArray("not secret\n"));
}

TEST_F(UnzipThreadTest, AWakeUpWithoutAnAnswerLeavesTheWorkerWaiting)
{
    WakeableUnzipThread thread(Archive("first-fails.zip"), mDestination);
    EventLog events(thread);
    int errorsSeen = 0;
    // The first error is answered with a retry; at the second the worker is
    // woken without an answer, and the stop comes later: a worker that acted
    // on the wake-up would retry again on the old answer.
    Run(thread, {1, 3}, [&](UnzipThread&, int next) {
        if (++errorsSeen == 1) {
            thread.Answer(next);
            return;
        }
        thread.WakeWithoutAnswer();
        QTimer::singleShot(300, &thread, [&thread, next] {
            EXPECT_FALSE(thread.isFinished());
            thread.Answer(next);
        });
    });
    const QString badError = "error Can't close current file bad.txt.";
    EXPECT_EQ(events.Events(), QStringList({"init 2", "progress 0 bad.txt", badError,
                                            "progress 0 bad.txt", badError, "done"}));
}

TEST_F(UnzipThreadTest, AnAnswerThroughADirectConnectionCompletes)
{
    UnzipThread thread(Archive("second-fails.zip"), mDestination);
    EventLog events(thread);
    // Answered on the worker's own thread, while it emits.
    QObject::connect(&thread, &UnzipThread::NotifyError, &thread,
                     [&thread](const QString&) { thread.Answer(UnzipThread::cSkip); },
                     Qt::DirectConnection);
    thread.start();
    const bool ended = QTest::qWaitFor([&] { return thread.isFinished(); }, 20000);
    EXPECT_TRUE(ended);
    ASSERT_TRUE(thread.wait(20000));
    EXPECT_EQ(events.Events(),
              QStringList({"init 3", "progress 0 one.txt", "progress 1 bad.txt",
                           "error Can't close current file bad.txt.", "progress 2 three.txt",
                           "done"}));
}

}  // namespace
