// Retries through the primitives seam: what is logged, how often and how
// long the handler waits; one case with the real waits.
#include <QElapsedTimer>

#include "FileHandlerTestSupport.h"

using namespace FileHandlerTests;

namespace {

// Builds the line the handler is expected to log for one failed removal attempt. Numbering starts
// at 0, so twenty attempts run from 0 to 19. Unlike the rename lines built by RenameAttempt, text
// follows the path here: n = 3 gives "( Attempt number 3) : <path>. Injected failure".
QString RemoveAttempt(int n, const QString& path)
{
    return QString("Failed to delete file. Will try again after an interval. ( Attempt number "
                   "%1) : ")
               .arg(n) +
           path + ". Injected failure";
}

// Each test gets a fresh handler, journal and set of faulty primitives, so the recorded waits,
// calls and log lines start empty in every test.
class Retries : public ::testing::Test {
protected:
    TestHandler handler;
    LogJournal journal;
    FaultyPrimitives faulty;
};

TEST_F(Retries, RemoveFileFailingThroughoutTriesTwentyTimes)
{
    WriteFile(Work("locked.txt"), "x");
    WriteFile(Work("._locked.txt"), "fork");
    // The path argument limits the injected failure to the main file. The "._locked.txt" companion
    // is still removed for real, which the final tree check confirms.
    faulty.Fail("removeFile", -1, "/locked.txt");
    EXPECT_FALSE(handler.removeFile(Work("locked.txt")));
    std::vector<LogLine> expected;
    for (int n = 0; n < 20; ++n)
        expected.push_back(
            {kAssert, RemoveAttempt(n, Work("locked.txt")), "FileHandler::removeFile"});
    // Twenty attempt lines and then one final line, all at assert level and from the same
    // location.
    expected.push_back({kAssert, "Failed to remove file: " + Work("locked.txt"),
                        "FileHandler::removeFile"});
    EXPECT_EQ(journal.lines, expected);
    // Removal retries wait 500 ms each, half the 1000 ms used for renames.
    EXPECT_EQ(faulty.waits, std::vector<int>(20, 500));
    // The file stays; its companion is still removed.
    EXPECT_EQ(Tree(Work()), QStringList({"locked.txt=x"}));
}

TEST_F(Retries, ARemovalThatSucceedsLateStopsRetrying)
{
    WriteFile(Work("a.txt"), "x");
    // Only the first two calls fail, so the third call succeeds. That gives two waits and two
    // attempt lines, with no closing failure line.
    faulty.Fail("removeFile", 2);
    EXPECT_TRUE(handler.removeFile(Work("a.txt")));
    EXPECT_EQ(faulty.waits, std::vector<int>(2, 500));
    EXPECT_EQ(journal.lines.size(), 2u);
    EXPECT_FALSE(Exists(Work("a.txt")));
}

TEST_F(Retries, ARenameFailingThreeTimesThenSucceeds)
{
    WriteFile(Work("a.txt"), "alpha");
    faulty.Fail("renameWin32", 3);
    QString result;
    // This overload also takes a result string. Here it is called with an empty QString in the
    // fourth argument.
    ASSERT_TRUE(handler.rename(Work("a.txt"), Work("b.txt"), result, QString(), true, nullptr));
    EXPECT_EQ(Tree(Work()), QStringList({"b.txt=alpha"}));
    // Three waits for three failures. The fourth call succeeds without waiting.
    EXPECT_EQ(faulty.waits, std::vector<int>(3, 1000));
    std::vector<LogLine> expected;
    for (int n = 0; n < 3; ++n)
        expected.push_back({kAssert,
                            QString("Failed to rename file. Will try again after an interval. "
                                    "( Attempt number %1) : ")
                                    .arg(n) +
                                Work("a.txt") + ".",
                            "FileHandler::renameFile"});
    EXPECT_EQ(journal.lines, expected);
}

TEST_F(Retries, ARenameFailingThroughoutGivesUpAfterTwenty)
{
    WriteFile(Work("a.txt"), "alpha");
    faulty.Fail("renameWin32", -1);
    // This is the overload without a result string, which the remaining tests use.
    EXPECT_FALSE(handler.rename(Work("a.txt"), Work("b.txt"), true, nullptr));
    EXPECT_EQ(faulty.waits, std::vector<int>(20, 1000));
    // Twenty attempt lines plus the closing line make 21. Only the last one is checked exactly
    // here.
    ASSERT_EQ(journal.lines.size(), 21u);
    EXPECT_EQ(journal.lines.back(), (LogLine{kAssert, "Can't create destination file: " +
                                                          Work("b.txt"),
                                             "FileHandler::renameFile"}));
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha"}));
}

TEST_F(Retries, RenameFolderWaitsTwentySeconds)
{
    WriteFile(Work("dir/x"), "x");
    // Folders go through moveFileW rather than renameWin32. Their retries use the same count of
    // twenty and the same 1000 ms wait, about 20 s in all.
    faulty.Fail("moveFileW", -1);
    EXPECT_FALSE(handler.rename(Work("dir"), Work("moved"), true, nullptr));
    EXPECT_EQ(faulty.waits, std::vector<int>(20, 1000));
    std::vector<LogLine> expected;
    for (int n = 0; n < 20; ++n)
        expected.push_back({kAssert,
                            QString("Failed to rename folder. Will try again after an interval. "
                                    "( Attempt number %1) : ")
                                    .arg(n) +
                                Work("dir") + ".",
                            "FileHandler::renameFolder"});
    expected.push_back({kAssert, "Can't create destination folder: " + Work("moved"),
                        "FileHandler::renameFolder"});
    EXPECT_EQ(journal.lines, expected);
    EXPECT_EQ(Tree(Work()), QStringList({"dir/", "dir/x=x"}));

    // The journal and waits are cleared so that the second rename is measured on its own. The
    // earlier injected failure is replaced by one that fails a single call.
    journal.lines.clear();
    faulty.waits.clear();
    faulty.Fail("moveFileW", 1);
    ASSERT_TRUE(handler.rename(Work("dir"), Work("moved"), true, nullptr));
    EXPECT_EQ(faulty.waits, std::vector<int>(1, 1000));
    EXPECT_EQ(Tree(Work()), QStringList({"moved/", "moved/x=x"}));
}

// kind is "file" or "folder". These lines end at the path with a full stop, with no error text
// after it.
QString RenameAttempt(const char* kind, int n, const QString& path)
{
    return QString("Failed to rename %1. Will try again after an interval. ( Attempt number "
                   "%2) : ")
               .arg(kind)
               .arg(n) +
           path + ".";
}

// Sharing and lock violations and refused access can pass; so can a failure
// that gives no reason. Each is retried twenty times, for files and folders.
TEST_F(Retries, RenamesAreRetriedOnFailuresThatMayPass)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("dir/x"), "x");
    // DWORD(0) stands for a failure that reports no reason. SCOPED_TRACE labels every failed
    // expectation with the error under test.
    for (DWORD error : {DWORD(ERROR_SHARING_VIOLATION), DWORD(ERROR_LOCK_VIOLATION),
                        DWORD(ERROR_ACCESS_DENIED), DWORD(0)}) {
        SCOPED_TRACE(error);
        journal.lines.clear();
        faulty.waits.clear();
        faulty.Fail("renameWin32", -1, QString(), error);
        faulty.Fail("moveFileW", -1, QString(), error);
        EXPECT_FALSE(handler.rename(Work("a.txt"), Work("b.txt"), true, nullptr));
        EXPECT_FALSE(handler.rename(Work("dir"), Work("moved"), true, nullptr));
        // Forty waits: twenty for the file rename and twenty for the folder rename.
        EXPECT_EQ(faulty.waits, std::vector<int>(40, 1000));
        // Attempt 19 is the last one, since numbering starts at 0.
        EXPECT_TRUE(journal.Has(kAssert, RenameAttempt("file", 19, Work("a.txt")),
                                "FileHandler::renameFile"));
        EXPECT_TRUE(journal.Has(kAssert, RenameAttempt("folder", 19, Work("dir")),
                                "FileHandler::renameFolder"));
    }
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha", "dir/", "dir/x=x"}));
}

// Retries stop as soon as the failure becomes one that cannot pass.
TEST_F(Retries, RetriesStopAtAFailureThatCannotPass)
{
    WriteFile(Work("a.txt"), "alpha");
    // Two injected sharing violations are followed by a real call. That call fails because the
    // "missing" folder does not exist, and it is not retried.
    faulty.Fail("renameWin32", 2, QString(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(handler.rename(Work("a.txt"), Work("missing/b.txt"), true, nullptr));
    EXPECT_EQ(faulty.waits, std::vector<int>(2, 1000));
    // Three calls: the two injected failures plus the one real call that ended the retries.
    EXPECT_EQ(faulty.calls["renameWin32"], 3);
    EXPECT_EQ(journal.lines.back(), (LogLine{kAssert,
                                             "Can't create destination file: " +
                                                 Work("missing/b.txt"),
                                             "FileHandler::renameFile"}));
    EXPECT_EQ(Tree(Work()), QStringList({"a.txt=alpha"}));
}

// A companion in the way that can be neither removed nor renamed aside stays
// in the way (after the twenty attempts to set it aside): the rename onto it is
// refused at once instead of twenty times.
TEST_F(Retries, AnExistingDestinationIsNotRetried)
{
    WriteFile(Work("a.txt"), "alpha");
    WriteFile(Work("._b"), "held");
    // Both removal and rename fail for paths matching "._b", so the companion can neither be
    // deleted nor set aside.
    faulty.Fail("removeFile", -1, "._b");
    faulty.Fail("rename", -1, "._b");
    EXPECT_FALSE(handler.rename(Work("a.txt"), Work("._b"), true, nullptr));
    // All twenty waits are 500 ms ones from setting the companion aside. No 1000 ms rename wait
    // appears, which shows the rename itself was tried only once.
    EXPECT_EQ(faulty.waits, std::vector<int>(20, 500));
    EXPECT_EQ(journal.lines.back(), (LogLine{kAssert, "Can't create destination file: " +
                                                          Work("._b"),
                                             "FileHandler::renameFile"}));
    EXPECT_EQ(Tree(Work()), QStringList({"._b=held", "a.txt=alpha"}));
}

// A folder moved into itself never waits, whatever error the system gives
// for it.
TEST_F(Retries, AFolderIntoItselfIsNeverRetried)
{
    WriteFile(Work("F/sub/x"), "x");
    // A sharing violation is retried elsewhere, yet here it still produces no wait.
    faulty.Fail("moveFileW", -1, QString(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(handler.rename(Work("F"), Work("F/sub/G"), true, nullptr));
    EXPECT_TRUE(faulty.waits.empty());
    // Exactly one line: no attempt lines at all, only the refusal.
    EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert,
                                                    "Can't create destination folder: " +
                                                        Work("F/sub/G"),
                                                    "FileHandler::renameFolder"}}));
    EXPECT_EQ(Tree(Work()), QStringList({"F/", "F/sub/", "F/sub/x=x"}));
}

// Failures that waiting cannot mend end at once, with the result and the last
// line that twenty attempts gave. The calls are the real ones; the waits
// are counted, since a bound on the time taken would also count whatever a
// loaded machine held the process for: at once means without a single wait.
TEST(RenamesThatCannotPass, FailAtOnceWithTheSameResult)
{
    // what labels the case in the trace; lastLine and location are the single log line each case
    // must produce.
    struct Case {
        const char* what;
        QString source;
        QString destination;
        QString lastLine;
        QString location;
    };
    const Case cases[] = {
        {"a folder into itself", Work("F"), Work("F/sub/G"),
         "Can't create destination folder: " + Work("F/sub/G"), "FileHandler::renameFolder"},
        {"a folder into a missing folder", Work("F"), Work("missing/G"),
         "Can't create destination folder: " + Work("missing/G"), "FileHandler::renameFolder"},
        {"a file into a missing folder", Work("a.txt"), Work("missing/b.txt"),
         "Can't create destination file: " + Work("missing/b.txt"), "FileHandler::renameFile"},
        {"a file to an invalid name", Work("a.txt"), Work("b?.txt"),
         "Can't create destination file: " + Work("b?.txt"), "FileHandler::renameFile"},
    };
    TestHandler handler;
    // No Fail calls are made, so every primitive behaves for real while the waits are still
    // recorded.
    FaultyPrimitives counted;  // fails nothing
    WriteFile(Work("F/sub/x"), "x");
    WriteFile(Work("a.txt"), "alpha");
    // Each case must leave the working tree exactly as this snapshot records it.
    const QStringList before = Tree(Work());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new journal per case, so each one collects only its own case's lines.
        LogJournal journal;
        counted.waits.clear();
        EXPECT_FALSE(handler.rename(c.source, c.destination, true, nullptr));
        EXPECT_EQ(counted.waits, std::vector<int>());
        EXPECT_EQ(journal.lines, std::vector<LogLine>({{kAssert, c.lastLine, c.location}}));
        EXPECT_EQ(Tree(Work()), before);
    }
}

// The default primitives really wait: two failed attempts take about 1 s.
TEST(RealRetries, TwoFailedRemovalsWaitAboutOneSecond)
{
    class FailTwice : public Quorvel::FileHandlerPrimitives {
    public:
        // Install makes this object the active primitives and returns the one it replaces, so it
        // can be restored later.
        FailTwice() : mPrevious(Install(this)) {}
        // If the previous one was this object itself, nullptr is installed instead, so the object
        // never points back at itself.
        ~FailTwice() override { Install(mPrevious == this ? nullptr : mPrevious); }
        bool removeFile(const QString& path, QString& error) override
        {
            // Post-decrement: the counter values 2 and 1 fail. At 0 the test is false, and the
            // call falls through to the base class's real removal.
            if (mFailures-- > 0) {
                error = "busy";
                return false;
            }
            return FileHandlerPrimitives::removeFile(path, error);
        }

    private:
        int mFailures = 2;
        FileHandlerPrimitives* mPrevious;
    } primitives;
    TestHandler handler;
    LogJournal journal;
    WriteFile(Work("a.txt"), "x");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(handler.removeFile(Work("a.txt")));
    const qint64 elapsed = timer.elapsed();
    // Two failures cost two 500 ms waits, so at least 1000 ms. The upper bound is loose to
    // tolerate a loaded machine.
    EXPECT_GE(elapsed, 1000);
    EXPECT_LT(elapsed, 60000);
    // Two attempt lines and no closing failure line, because the third removal succeeded.
    EXPECT_EQ(journal.lines.size(), 2u);
    EXPECT_FALSE(Exists(Work("a.txt")));
}

}  // namespace
