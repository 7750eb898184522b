/*
 * Tests GLockByFile, which takes a GLockFile lock in its constructor and, when told to wait, tries
 * again after each refusal. The fixture starts a second process with StartLockHolder that answers
 * one-letter requests ('s' shared, 'x' exclusive, 'u' unlock) with 'y', 'n' or 'u'. It also keeps
 * every wait length in Waits(), calls the OnWait() hook with the running wait count, and has
 * SizeOf return -1 for a missing file. GetLastAttemptCount and the wait limit are static members,
 * so each check reads the outcome of the holder built just before it.
 */
#include "LockFileTestSupport.h"

namespace {

// Wraps the forward-slash path text in the GPathName that the lock classes take.
GPathName LockPath(const std::string& portable)
{
    return GPathName(portable.c_str());
}

// The empty record that Waits() must equal when a holder never sleeps.
const std::vector<int32_t> cNoWaits;

}  // namespace

TEST_F(LockFileTest, AHolderThatDoesNotWaitTriesOnce)
{
    auto other = StartLockHolder("C:/locks/busy.lock");
    // The other process now holds the exclusive lock, so the shared request below is refused.
    ASSERT_EQ(other->Ask('x'), 'y');
    // With the wait flag false, a refusal ends the constructor after one attempt, and the holder
    // simply lacks the lock.
    GLockByFile holder(LockPath("C:/locks/busy.lock"), GLockFile::cSharedLock, false);
    EXPECT_FALSE(holder.HasLock());
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 1);
    EXPECT_EQ(Waits(), cNoWaits);
}

TEST_F(LockFileTest, AWaitingHolderGetsTheLockOnTheFirstRetryAfterTheRelease)
{
    // Each row pairs a lock held elsewhere with a request that conflicts with it; shared with
    // shared is left out because it would be granted at once.
    const struct {
        char held;
        GLockFile::LockType requested;
    } rows[] = {
        {'s', GLockFile::cExclusiveLock},
        {'x', GLockFile::cSharedLock},
        {'x', GLockFile::cExclusiveLock},
    };
    int index = 0;
    for (const auto& row : rows) {
        // A separate file for each row keeps one row's locks from touching the next.
        const std::string path = "C:/locks/wait" + std::to_string(index++) + ".lock";
        auto other = StartLockHolder(path);
        ASSERT_EQ(other->Ask(row.held), 'y');
        // Waits() piles up across rows, so it is emptied before each holder is built.
        Waits().clear();
        // The other process lets go during the third wait.
        OnWait() = [&](size_t waits) {
            // Attempts 1 to 3 are refused, and the release comes during the third wait, so the
            // fourth attempt wins: 4 attempts and three waits of 150.
            if (waits == 3) {
                ASSERT_EQ(other->Ask('u'), 'u');
            }
        };
        GLockByFile holder(LockPath(path), row.requested, true);
        EXPECT_TRUE(holder.HasLock()) << index;
        EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 4) << index;
        EXPECT_EQ(Waits(), std::vector<int32_t>(3, 150)) << index;
        // It holds the lock now, as the other process finds.
        EXPECT_EQ(other->Ask('x'), 'n') << index;
        // The hook captures this row's other, which goes out of scope when the iteration ends, so
        // it must be dropped first.
        OnWait() = nullptr;
    }
}

TEST_F(LockFileTest, AFreeLockIsTakenWithoutWaiting)
{
    GLockByFile holder(LockPath("C:/locks/free.lock"), GLockFile::cExclusiveLock, true);
    EXPECT_TRUE(holder.HasLock());
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 1);
    EXPECT_EQ(Waits(), cNoWaits);
    // Taking a free lock creates the lock file empty.
    EXPECT_EQ(SizeOf("C:/locks/free.lock"), 0);
}

TEST_F(LockFileTest, ReleaseLockAndTheDestructorLetOtherProcessesIn)
{
    auto other = StartLockHolder("C:/locks/release.lock");
    {
        GLockByFile holder(LockPath("C:/locks/release.lock"), GLockFile::cExclusiveLock, true);
        ASSERT_TRUE(holder.HasLock());
        ASSERT_EQ(other->Ask('s'), 'n');
        holder.ReleaseLock();
        EXPECT_FALSE(holder.HasLock());
        EXPECT_EQ(other->Ask('s'), 'y');
        // A second release with nothing held changes nothing.
        holder.ReleaseLock();
        EXPECT_FALSE(holder.HasLock());
        // The other process lets go so that the second holder can take the shared lock.
        ASSERT_EQ(other->Ask('u'), 'u');
    }
    {
        GLockByFile holder(LockPath("C:/locks/release.lock"), GLockFile::cSharedLock, true);
        ASSERT_TRUE(holder.HasLock());
        ASSERT_EQ(other->Ask('x'), 'n');
    }
    // The destructor of the shared holder gave the lock back, so the exclusive request now
    // succeeds.
    EXPECT_EQ(other->Ask('x'), 'y');
}

TEST_F(LockFileTest, AHolderOfNoLockHasItAtOnce)
{
    GLockByFile holder(LockPath("C:/locks/nothing.lock"), GLockFile::cNoLock, true);
    EXPECT_TRUE(holder.HasLock());
    // cNoLock needs no attempt at all, and the file is never created.
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 0);
    EXPECT_EQ(SizeOf("C:/locks/nothing.lock"), -1);
}

TEST_F(LockFileTest, LockErrorsLeaveTheConstructorWithoutRetrying)
{
    // ThrownId gives the id of the exception the callable throws. An open error leaves the
    // constructor at once, even with waiting on.
    EXPECT_EQ(ThrownId([] {
                  GLockByFile holder(LockPath("C:/missing/wait.lock"), GLockFile::cSharedLock, true);
              }),
              40092);
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 1);
    EXPECT_EQ(Waits(), cNoWaits);
}

TEST_F(LockFileTest, TheWaitForALockThatCanNeverBeHadIsBounded)
{
    // A folder in the lock file's place: every open is refused with access denied.
    std::filesystem::create_directories(Posix("C:/locks/folder.lock"));
    EXPECT_EQ(GLockByFile::GetWaitLimit(), 60000);
    // Retries are the limit divided by 150, rounded up: 150 gives 1, 151 gives 2, 60000 gives 400.
    // Attempts are always one more than retries, and a limit of 0 means no retry.
    const struct {
        int32_t limit;
        int32_t retries;
    } rows[] = {{0, 0}, {1, 1}, {150, 1}, {151, 2}, {450, 3}, {60000, 400}};
    for (const auto& row : rows) {
        // The limit is static, so it applies to every holder built after it is set.
        GLockByFile::SetWaitLimit(row.limit);
        Waits().clear();
        EXPECT_EQ(ThrownId([] {
                      GLockByFile holder(LockPath("C:/locks/folder.lock"), GLockFile::cSharedLock,
                                         true);
                  }),
                  40092)
            << row.limit;
        EXPECT_EQ(GLockByFile::GetLastAttemptCount(), row.retries + 1) << row.limit;
        EXPECT_EQ(Waits(), std::vector<int32_t>(size_t(row.retries), 150)) << row.limit;
    }
    // Without waiting the refusal is no error.
    GLockByFile holder(LockPath("C:/locks/folder.lock"), GLockFile::cSharedLock, false);
    EXPECT_FALSE(holder.HasLock());
}

TEST_F(LockFileTest, ANegativeLimitWaitsAsLongAsItTakes)
{
    std::filesystem::create_directories(Posix("C:/locks/late.lock"));
    // A negative limit removes the bound on retries.
    GLockByFile::SetWaitLimit(-1);
    // Far beyond the default limit, the obstacle goes away.
    OnWait() = [](size_t waits) {
        // Removing the folder on the 1000th wait lets the 1001st attempt create the file and lock
        // it.
        if (waits == 1000)
            std::filesystem::remove(Posix("C:/locks/late.lock"));
    };
    GLockByFile holder(LockPath("C:/locks/late.lock"), GLockFile::cExclusiveLock, true);
    EXPECT_TRUE(holder.HasLock());
    EXPECT_EQ(GLockByFile::GetLastAttemptCount(), 1001);
}
