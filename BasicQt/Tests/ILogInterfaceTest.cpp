// The Qt-side log: who receives a message, in which order, with what; the
// library's ownership of the global logger; registration by construction and
// its copy rules; loggers changing the set while a message is delivered, also
// from a second thread.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ILogInterface.h"

using Quorvel::ILogInterface;

namespace {

struct Entry {
    std::string logger;
    int severity;
    QString message;
    QString location;
    bool operator==(const Entry& o) const
    {
        return logger == o.logger && severity == o.severity && message == o.message &&
               location == o.location;
    }
};

std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << e.logger << " " << e.severity << " " << e.message.toStdString() << " @ "
               << e.location.toStdString();
}

using Journal = std::vector<Entry>;

class RecordingLogger : public ILogInterface {
public:
    RecordingLogger(std::string name, Journal& journal, bool registered = true,
                    bool* destroyed = nullptr)
        : ILogInterface(registered), mName(std::move(name)), mJournal(&journal),
          mDestroyed(destroyed)
    {
    }
    RecordingLogger(const RecordingLogger&) = default;
    // Only the base's part: the journal and the name stay this logger's own.
    RecordingLogger& operator=(const RecordingLogger& other)
    {
        ILogInterface::operator=(other);
        return *this;
    }
    ~RecordingLogger() override
    {
        if (mDestroyed)
            *mDestroyed = true;
    }
    void log(Severity severity, const QString& message, const QString& location) override
    {
        mJournal->push_back({mName, severity, message, location});
        if (mOnLog)
            mOnLog();
    }
    void Rename(std::string name) { mName = std::move(name); }
    void OnLog(std::function<void()> action) { mOnLog = std::move(action); }

private:
    std::string mName;
    Journal* mJournal;
    bool* mDestroyed;
    std::function<void()> mOnLog;
};

// Every test leaves no global logger behind (the state is process-wide).
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { ILogInterface::FinalizeGlobalLogger(); }
    Journal journal;
};

const QString kLocation = QStringLiteral("Quorvel::AppleDouble::getMacFileType");

}  // namespace

TEST_F(LogTest, NothingInstalledDoesNothing)
{
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    log_assert("lost", kLocation);
    RecordingLogger late("late", journal);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LogTest, GlobalFirstThenRegisteredWithTheValuesUnchanged)
{
    ILogInterface::InitializeGlobalLogger(new RecordingLogger("G", journal, false));
    RecordingLogger registered("R", journal);
    log_debug("debug text", kLocation);
    ILogInterface::Log("plain text", "f");
    ILogInterface::Log(ILogInterface::Severity(7), "", "");
    log_assert(" 100% \n", "");
    const Journal expected = {
        {"G", -1, "debug text", kLocation}, {"R", -1, "debug text", kLocation},
        {"G", 1, "plain text", "f"},        {"R", 1, "plain text", "f"},
        {"G", 7, "", ""},                   {"R", 7, "", ""},
        {"G", -2, " 100% \n", ""},          {"R", -2, " 100% \n", ""},
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(LogTest, EveryRegisteredLoggerReceivesOnce)
{
    std::vector<std::unique_ptr<RecordingLogger>> loggers;
    for (int i = 0; i < 5; ++i)
        loggers.push_back(std::make_unique<RecordingLogger>(std::to_string(i), journal));
    ILogInterface::Log("m", "l");
    ASSERT_EQ(journal.size(), 5u);
    std::vector<std::string> names;
    for (const Entry& e : journal)
        names.push_back(e.logger);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(LogTest, UnregisteredLoggerReceivesOnlyAsGlobal)
{
    auto* quiet = new RecordingLogger("Q", journal, false);
    ILogInterface::Log("before", "l");
    EXPECT_TRUE(journal.empty());
    ILogInterface::InitializeGlobalLogger(quiet);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), quiet);
    ILogInterface::Log("after", "l");
    EXPECT_EQ(journal, (Journal{{"Q", 1, "after", "l"}}));
}

TEST_F(LogTest, GlobalAndRegisteredReceivesTwice)
{
    ILogInterface::InitializeGlobalLogger(new RecordingLogger("B", journal, true));
    log_debug("twice", "l");
    EXPECT_EQ(journal, (Journal{{"B", -1, "twice", "l"}, {"B", -1, "twice", "l"}}));
}

TEST_F(LogTest, LibraryOwnsTheGlobalLogger)
{
    bool firstGone = false, secondGone = false;
    auto* first = new RecordingLogger("1", journal, false, &firstGone);
    auto* second = new RecordingLogger("2", journal, true, &secondGone);
    ILogInterface::InitializeGlobalLogger(first);
    ILogInterface::InitializeGlobalLogger(first);  // the same one again: kept
    EXPECT_FALSE(firstGone);
    ILogInterface::Log("one", "l");
    ILogInterface::InitializeGlobalLogger(second);
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), second);
    ILogInterface::FinalizeGlobalLogger();
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
    // The destroyed registered one left the set as well.
    ILogInterface::Log("none", "l");
    EXPECT_EQ(journal, (Journal{{"1", 1, "one", "l"}, {"2", 1, "one", "l"}}));
    ILogInterface::InitializeGlobalLogger(nullptr);
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), nullptr);
}

TEST_F(LogTest, DestroyedLoggerReceivesNoMore)
{
    RecordingLogger stays("S", journal);
    {
        RecordingLogger goes("G", journal);
        ILogInterface::Log("both", "l");
    }
    journal.clear();
    ILogInterface::Log("one", "l");
    EXPECT_EQ(journal, (Journal{{"S", 1, "one", "l"}}));
}

TEST_F(LogTest, CopiesAreNeverRegistered)
{
    RecordingLogger original("O", journal);
    RecordingLogger copy(original);
    copy.Rename("C");
    RecordingLogger assigned("A", journal, false);
    assigned = original;
    ILogInterface::Log("m", "l");
    EXPECT_EQ(journal, (Journal{{"O", 1, "m", "l"}}));
}

// Assigning an unregistered logger's flag to a registered one must not leave
// the registered one behind in the set when it is destroyed.
TEST_F(LogTest, AssignedFlagDoesNotKeepADestroyedLoggerRegistered)
{
    bool gone = false;
    {
        RecordingLogger quiet("Q", journal, false);
        RecordingLogger registered("R", journal, true, &gone);
        registered = quiet;
        ILogInterface::Log("while alive", "l");
    }
    ASSERT_TRUE(gone);
    ILogInterface::Log("after", "l");
    EXPECT_EQ(journal, (Journal{{"R", 1, "while alive", "l"}}));
}

TEST_F(LogTest, LoggerRegisteringAnotherDuringDelivery)
{
    std::unique_ptr<RecordingLogger> added;
    RecordingLogger adder("adder", journal);
    adder.OnLog([&] {
        if (!added)
            added = std::make_unique<RecordingLogger>("added", journal);
    });
    ILogInterface::Log("first", "l");
    EXPECT_EQ(journal, (Journal{{"adder", 1, "first", "l"}}));
    journal.clear();
    adder.OnLog(nullptr);
    ILogInterface::Log("second", "l");
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_NE(std::find(journal.begin(), journal.end(), Entry{"added", 1, "second", "l"}),
              journal.end());
}

// Whichever order the set gives, the destroyed one is never called afterwards
// and the others all receive the message.
TEST_F(LogTest, LoggerDestroyingOthersDuringDelivery)
{
    std::vector<std::unique_ptr<RecordingLogger>> victims;
    for (int i = 0; i < 4; ++i)
        victims.push_back(std::make_unique<RecordingLogger>("victim", journal));
    RecordingLogger survivor("survivor", journal);
    RecordingLogger killer("killer", journal);
    killer.OnLog([&] { victims.clear(); });
    ILogInterface::Log("m", "l");
    const auto killerAt =
        std::find(journal.begin(), journal.end(), Entry{"killer", 1, "m", "l"}) - journal.begin();
    ASSERT_LT(size_t(killerAt), journal.size());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), Entry{"survivor", 1, "m", "l"}), 1);
    for (size_t i = size_t(killerAt); i < journal.size(); ++i)
        EXPECT_NE(journal[i].logger, "victim");
    EXPECT_TRUE(victims.empty());
}

namespace {

class CountingLogger : public ILogInterface {
public:
    explicit CountingLogger(bool registered = true) : ILogInterface(registered) {}
    CountingLogger(const CountingLogger& other) : ILogInterface(other) {}
    CountingLogger& operator=(const CountingLogger& other)
    {
        ILogInterface::operator=(other);
        return *this;
    }
    void log(Severity, const QString& message, const QString&) override
    {
        if (message == QLatin1String("counted"))
            ++count;
    }
    std::atomic<int> count{0};
};

}  // namespace

// The extraction thread logs while its owner makes and drops loggers that no
// delivery can reach (unregistered ones and copies: a
// registered one could be called half-built or half-destroyed, which the
// header leaves to the caller to avoid). Run it under ThreadSanitizer
// (-DFRAMEWORK_TSAN=ON) as well.
TEST_F(LogTest, DeliveryFromASecondThreadWhileLoggersComeAndGo)
{
    CountingLogger steady;
    ILogInterface::InitializeGlobalLogger(new CountingLogger(false));
    auto* global = static_cast<CountingLogger*>(ILogInterface::GetGlobalLogger());
    constexpr int kMessages = 10000;
    std::atomic<bool> started{false};
    std::thread logger([&] {
        started = true;
        for (int i = 0; i < kMessages; ++i)
            ILogInterface::Log("counted", "thread");
    });
    while (!started)
        std::this_thread::yield();
    for (int i = 0; i < kMessages; ++i) {
        CountingLogger unregistered(false);
        CountingLogger copy(steady);
        unregistered = steady;
    }
    EXPECT_EQ(ILogInterface::GetGlobalLogger(), global);
    logger.join();
    EXPECT_EQ(steady.count.load(), kMessages);
    EXPECT_EQ(global->count.load(), kMessages);
    // Both threads delivering at once.
    std::thread second([] {
        for (int i = 0; i < kMessages; ++i)
            log_debug("counted", "thread");
    });
    for (int i = 0; i < kMessages; ++i)
        log_assert("counted", "main");
    second.join();
    EXPECT_EQ(steady.count.load(), 3 * kMessages);
    EXPECT_EQ(global->count.load(), 3 * kMessages);
}
