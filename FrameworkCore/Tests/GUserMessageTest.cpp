// The user-message service: the silent default and its answers, installation
// and ownership; and the handler that defers commands to the idle signal,
// also while other threads queue.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GBasicSignals.h"
#include "GFileType.h"
#include "GPathName.h"
#include "GUserMessage.h"
#include "GUserMessageHandler.h"
#include "StringTestSupport.h"

// Starts and stops the handler as the core layer does.
class GUserMessageHandlerTestAccess {
public:
    // Finalize destroys the handler together with its queue; a test below relies on this to delete
    // commands that never ran.
    static void Initialize() { GUserMessageHandler::Initialize(); }
    static void Finalize() { GUserMessageHandler::Finalize(); }
};

namespace {

using Log = std::vector<std::string>;

// UTF-8 bytes, so log entries compare as std::string whatever encoding the string holds.
std::string TextOf(const GString& text)
{
    return Text(text.GetBuffer(GUTF8Encoding::GetInstance()));
}

// Shows nothing; records the error messages and its own end.
class RecordingUserMessage : public GUserMessage {
public:
    // The log is held by reference and must outlive the instance; the framework deletes it later,
    // when another service is installed or the service is removed.
    explicit RecordingUserMessage(Log& log, std::string name = "R") : mLog(log), mName(std::move(name)) {}
    // Logging the destruction lets the tests see exactly when the framework deletes an installed
    // service.
    ~RecordingUserMessage() override { mLog.push_back("delete " + mName); }

    void ShowErrorMessage(const GString& title, const GString& text) const override
    {
        mLog.push_back(TextOf(title) + ": " + TextOf(text));
    }
    // Answers cOK, which sets it apart from the default service's cCancel.
    Result ShowYesNoMessage(const GString&, const GString&) const override { return cOK; }

private:
    Log& mLog;
    std::string mName;
};

// Every answer of the default service is checked, together with how it leaves its out-parameters.
TEST(UserMessage, TheDefaultShowsNothingAndDeclines)
{
    EXPECT_TRUE(GUserMessage::HasDefaultInstance());
    const GUserMessage& silent = GUserMessage::GetInstance();
    EXPECT_EQ(&GUserMessage::GetInstance(), &silent) << "made once";
    EXPECT_TRUE(GUserMessage::HasDefaultInstance());

    const GString title("Title"), text("Text");
    // Kinds are made only by the registry; this one is emptied out again below.
    const GFileType& pdf = *GFileType::AddFileType(GString("PDF"), GString("pdf"), GBuffer("CARO"), GBuffer("PDF "), 0);
    GTable<const GFileType*> types;
    types.Append(&pdf);
    const GPathName before("C:/kept/as.is");

    // A two-entry table, so each chooser that writes into a table can be seen to empty it.
    auto filledPaths = [&] {
        GTable<GPathName> paths;
        paths.Append(before);
        paths.Append(GPathName("C:/second"));
        return paths;
    };
    GTable<GPathName> paths = filledPaths();
    GPathName path = before;
    bool remembered = true;
    GBuffer password("secret");
    GString newPassword("secret");

    // The answers are computed in this initializer, in order; the comma expression refills the
    // table before the second table chooser, because the first one emptied it.
    const struct {
        const char* operation;
        int answer;
        int expected;
    } answers[] = {
        {"ShowMessage", silent.ShowMessage(title, text), 1},
        {"ShowWarningMessage", silent.ShowWarningMessage(title, text), 1},
        {"ShowYesNoMessage", silent.ShowYesNoMessage(title, text), 1},
        {"ShowFileChooserDialog types into paths", silent.ShowFileChooserDialog(title, types, paths), 1},
        {"ShowFileChooserDialog type into paths",
         (paths = filledPaths(), silent.ShowFileChooserDialog(title, &pdf, paths)), 1},
        {"ShowFileChooserDialog types into a path", silent.ShowFileChooserDialog(title, types, path), 1},
        {"ShowFileChooserDialog type into a path", silent.ShowFileChooserDialog(title, &pdf, path), 1},
        {"ShowOpenFolder", silent.ShowOpenFolder(title, path), false},
        {"ChooseSave", silent.ChooseSave(title, GString("name"), &pdf, path), false},
        {"ShowPreferenceMessage", silent.ShowPreferenceMessage(title, text, remembered, true), 0},
        {"ShowPasswordDialog", silent.ShowPasswordDialog(title, text, password), false},
        {"CreatePasswordDialog", silent.CreatePasswordDialog(title, text, newPassword), false},
    };
    for (const auto& a : answers)
        EXPECT_EQ(a.answer, a.expected) << a.operation;
    silent.ShowInfoMessage(title, text);
    silent.ShowErrorMessage(title, text);

    // Checked after the second table chooser, which left the table empty again.
    EXPECT_EQ(paths.GetCount(), 0) << "choosers into tables empty them";
    EXPECT_EQ(path, before) << "choosers into one path leave it";
    EXPECT_TRUE(remembered) << "the remembered choice is left";
    // With false as the last argument, the answer is cOK and the flag stays false.
    bool notRemembered = false;
    EXPECT_EQ(silent.ShowPreferenceMessage(title, text, notRemembered, false), GUserMessage::cOK);
    EXPECT_FALSE(notRemembered);
    // The password dialogs clear the buffers they were given.
    EXPECT_TRUE(password.IsEmpty());
    EXPECT_TRUE(newPassword.IsEmpty());
    GFileType::Finalize();
}

// The framework deletes an installed service once it is replaced or removed; installing the same
// pointer again keeps it.
TEST(UserMessage, TheFrameworkOwnsTheInstalledService)
{
    Log log;
    RecordingUserMessage* first = new RecordingUserMessage(log, "first");
    GUserMessage::SetInstance(first);
    EXPECT_FALSE(GUserMessage::HasDefaultInstance());
    EXPECT_EQ(&GUserMessage::GetInstance(), first);
    EXPECT_EQ(GUserMessage::GetInstance().ShowYesNoMessage(GString("t"), GString("q")), GUserMessage::cOK);

    // Deleting here would leave the installed pointer dangling, so the same pointer must survive,
    // as the empty log shows.
    GUserMessage::SetInstance(first);  // the installed one again: kept
    EXPECT_TRUE(log.empty());
    GUserMessage::SetInstance(new RecordingUserMessage(log, "second"));
    EXPECT_EQ(log, Log{"delete first"});

    GUserMessage::SetInstance(nullptr);
    EXPECT_EQ(log, (Log{"delete first", "delete second"}));
    EXPECT_FALSE(GUserMessage::HasDefaultInstance()) << "stays false after removing the service";
    // After removal GetInstance builds a new default that answers cCancel, yet HasDefaultInstance
    // keeps reporting false.
    EXPECT_EQ(GUserMessage::GetInstance().ShowYesNoMessage(GString("t"), GString("q")), GUserMessage::cCancel)
        << "a default one again";
    EXPECT_FALSE(GUserMessage::HasDefaultInstance());
    GUserMessage::SetInstance(nullptr);
}

// A command that logs its run and its deletion, then runs an optional hook.
class LoggedCommand : public GCommand {
public:
    // The hook runs after the run is logged, so a command can queue more work or throw mid-pass.
    LoggedCommand(std::string name, Log& log, std::function<void()> hook = nullptr)
        : mName(std::move(name)), mLog(log), mHook(std::move(hook))
    {
    }
    // The deletion entry shows that the handler deletes each command right after running it,
    // before the next one runs.
    ~LoggedCommand() override { mLog.push_back("delete " + mName); }
    void Execute() override
    {
        mLog.push_back("run " + mName);
        if (mHook)
            mHook();
    }

private:
    std::string mName;
    Log& mLog;
    std::function<void()> mHook;
};

// The recording service is installed before the handler starts; TearDown stops the handler first,
// then removes the service.
class UserMessageHandlerTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        GUserMessage::SetInstance(new RecordingUserMessage(mLog));
        GUserMessageHandlerTestAccess::Initialize();
    }

    void TearDown() override
    {
        GUserMessageHandlerTestAccess::Finalize();
        GUserMessage::SetInstance(nullptr);
        StringsTest::TearDown();
    }

    static GUserMessageHandler& Handler() { return GUserMessageHandler::GetInstance(); }
    // The handler is subscribed to the signal that DevoteTimeToIdlers sends (100) only while its
    // queue holds commands, as the tests below show.
    static bool Listening() { return Handler().IsSubscribed(100); }

    void Queue(const std::string& name, std::function<void()> hook = nullptr)
    {
        // The handler takes the command through the GAutoPtr and deletes it after it runs or when
        // the handler is destroyed.
        Handler().RegisterMessage(GAutoPtr<GCommand>(new LoggedCommand(name, mLog, std::move(hook))));
    }

    Log mLog;
};

TEST_F(UserMessageHandlerTest, QueuedErrorsAreShownInOrderOnTheNextIdleSignal)
{
    EXPECT_FALSE(Listening());
    GString title("Export"), text("Disk full");
    Handler().RegisterErrorMessage(title, text);
    // Both copies were made when they were registered, so changing the originals does not change
    // what is shown.
    title = GString("changed");  // the handler keeps copies
    text = GString("changed");
    Handler().RegisterErrorMessage(GString("Export"), UnicodeString(u"Stra\u00DFe missing"));
    EXPECT_TRUE(Listening());
    EXPECT_TRUE(mLog.empty()) << "nothing shows before idle time";

    // A signal other than the idle one runs nothing from the queue.
    GBasicSignals::DevoteTimeToRepeaters();  // another signal: nothing
    EXPECT_TRUE(mLog.empty());
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog, (Log{"Export: Disk full", "Export: Stra\u00DFe missing"}));
    // Once the queue is emptied the handler unsubscribes, and a second idle pass shows nothing
    // more.
    EXPECT_FALSE(Listening()) << "an emptied queue stops listening";
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog.size(), 2u);
}

// A command queued during a pass goes to the back of the queue and still runs in the same pass,
// after everything already waiting.
TEST_F(UserMessageHandlerTest, ACommandQueuedByACommandRunsInTheSamePass)
{
    Queue("first", [this] { Queue("nested"); });
    Queue("second");
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog, (Log{"run first", "delete first", "run second", "delete second", "run nested",
                         "delete nested"}));
    EXPECT_FALSE(Listening());

    // The last command queueing another: still one pass, and the handler
    // ends up not listening.
    mLog.clear();
    // The command queued by the last one still runs in this pass, and the handler ends up
    // unsubscribed.
    Queue("last", [this] { Queue("after last"); });
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog, (Log{"run last", "delete last", "run after last", "delete after last"}));
    EXPECT_FALSE(Listening());
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog.size(), 4u);
}

// The exception leaves DevoteTimeToIdlers, but the throwing command is deleted first; the commands
// behind it stay queued and the handler keeps listening.
TEST_F(UserMessageHandlerTest, AThrowingCommandLeavesTheRestQueuedForTheNextIdleSignal)
{
    Queue("ok");
    Queue("throws", [] { throw std::runtime_error("boom"); });
    Queue("behind");
    EXPECT_THROW(GBasicSignals::DevoteTimeToIdlers(), std::runtime_error);
    EXPECT_EQ(mLog, (Log{"run ok", "delete ok", "run throws", "delete throws"}));
    EXPECT_TRUE(Listening());

    mLog.clear();
    GBasicSignals::DevoteTimeToIdlers();
    EXPECT_EQ(mLog, (Log{"run behind", "delete behind"}));
    EXPECT_FALSE(Listening());
}

TEST_F(UserMessageHandlerTest, DestroyingTheHandlerDeletesQueuedCommandsUnrun)
{
    Queue("a");
    Queue("b");
    Queue("c");
    GUserMessageHandlerTestAccess::Finalize();
    // The queue is deleted in reverse order of queueing, and none of the commands is run.
    EXPECT_EQ(mLog, (Log{"delete c", "delete b", "delete a"}));
    mLog.clear();
    GBasicSignals::DevoteTimeToIdlers();  // nobody listens any more
    EXPECT_TRUE(mLog.empty());
    // Restores a handler so that the fixture's TearDown has one to finalize.
    GUserMessageHandlerTestAccess::Initialize();  // for the fixture's shut-down
}

// Counts its run by id, and on which thread it ran.
class CountingCommand : public GCommand {
public:
    CountingCommand(std::vector<int>& runs, std::atomic<int>& foreign, int id)
        : mRuns(runs), mForeign(foreign), mID(id)
    {
    }
    void Execute() override
    {
        // Each id has its own slot, so a count of 2 means a command ran twice and 0 means it never
        // ran.
        ++mRuns[size_t(mID)];
        if (std::this_thread::get_id() != sRunner)
            ++mForeign;
    }

    // Set by the test to the id of the thread that sends the idle signals.
    static std::thread::id sRunner;

private:
    std::vector<int>& mRuns;
    std::atomic<int>& mForeign;
    int mID;
};

std::thread::id CountingCommand::sRunner;

// Four threads queue 2000 commands each while this thread keeps running idle passes, so queueing
// and running overlap.
TEST_F(UserMessageHandlerTest, CommandsQueuedByOtherThreadsWhileTheQueueRunsRunOnceEach)
{
    const int cThreads = 4, cPerThread = 2000;
    std::vector<int> runs(size_t(cThreads * cPerThread), 0);
    std::atomic<int> foreign{0}, finished{0};
    CountingCommand::sRunner = std::this_thread::get_id();

    std::vector<std::thread> threads;
    for (int t = 0; t < cThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < cPerThread; ++i) {
                Handler().RegisterMessage(GAutoPtr<GCommand>(new CountingCommand(runs, foreign, t * cPerThread + i)));
                // Yields every 64 commands to mix registrations more with the running passes.
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
            ++finished;
        });
    }
    // This thread plays the user-interface thread: idle signals until every
    // thread is done, then one more pass for what came last.
    int passes = 0;
    // Each thread increments finished only after its last registration, so the loop ends once
    // every command has been queued.
    while (finished < cThreads) {
        GBasicSignals::DevoteTimeToIdlers();
        ++passes;
    }
    for (std::thread& thread : threads)
        thread.join();
    // After the join, one more pass runs the commands queued after the last pass inside the loop.
    GBasicSignals::DevoteTimeToIdlers();

    int wrong = 0;
    for (int count : runs)
        wrong += count != 1;
    EXPECT_EQ(wrong, 0) << "every command runs exactly once";
    EXPECT_EQ(foreign, 0) << "commands run on the thread that sends the idle signal";
    EXPECT_FALSE(Listening());
    EXPECT_GT(passes, 0);
}

}  // namespace
