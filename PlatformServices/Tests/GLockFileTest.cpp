/*
 * Tests GLockFile, a lock on one path that Lock takes at once or refuses without waiting. Lock
 * returns false on a conflict, and throws exception 40092 when the file cannot be opened. IsLocked
 * reports what this object holds, and UnLock may be called any number of times. DeleteFile refuses
 * while this object holds a lock and otherwise leaves a missing or foreign-held file alone. The
 * same conflict table is checked against a second process from the shared fixture and against a
 * second object in this process. Other tests cover the lock file's creation and content, the
 * destructor, copies and long paths.
 */
#include <fstream>
#include <sstream>

#include "GCustomException.h"
#include "GSimpleException.h"
#include "LockFileTestSupport.h"

namespace {

// Wraps the forward-slash path text in the GPathName that GLockFile takes.
GPathName LockPath(const std::string& portable)
{
    return GPathName(portable.c_str());
}

// Reads the file in binary so the bytes compare exactly, with no line-end translation.
std::string ContentOf(const std::string& posix)
{
    std::ifstream in(posix, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row: a lock one holder has, the type another holder asks for, and whether it is granted.
struct Conflict {
    GLockFile::LockType held;
    GLockFile::LockType requested;
    bool obtained;
};

// Only two shared locks can be held together; every pairing with an exclusive lock is refused.
const Conflict cConflicts[] = {
    {GLockFile::cSharedLock, GLockFile::cSharedLock, true},
    {GLockFile::cSharedLock, GLockFile::cExclusiveLock, false},
    {GLockFile::cExclusiveLock, GLockFile::cSharedLock, false},
    {GLockFile::cExclusiveLock, GLockFile::cExclusiveLock, false},
};

char Request(GLockFile::LockType type)
{
    // Gives the other process's request letter for a type; any type but shared maps to 'x'.
    return type == GLockFile::cSharedLock ? 's' : 'x';
}

}  // namespace

TEST_F(LockFileTest, LocksHeldByAnotherProcessAdmitOnlySharedHolders)
{
    int row = 0;
    for (const Conflict& c : cConflicts) {
        // row is raised while the name is built, so the failure messages print 1 for the file
        // named process0.
        const std::string path = "C:/locks/process" + std::to_string(row++) + ".lock";
        auto holder = StartLockHolder(path);
        ASSERT_EQ(holder->Ask(Request(c.held)), 'y') << row;
        GLockFile lock(LockPath(path));
        EXPECT_EQ(lock.Lock(c.requested), c.obtained) << row;
        // A refused Lock leaves this object holding nothing of the requested type.
        EXPECT_EQ(lock.IsLocked(c.requested), c.obtained) << row;
        // UnLock after a refusal is harmless and keeps the object usable for the retry below.
        lock.UnLock();
        // Once the other process lets go, every request succeeds.
        ASSERT_EQ(holder->Ask('u'), 'u');
        EXPECT_TRUE(lock.Lock(c.requested)) << row;
    }
}

TEST_F(LockFileTest, TwoObjectsOfOneProcessExcludeEachOtherAlike)
{
    int row = 0;
    for (const Conflict& c : cConflicts) {
        // Both objects share one path, so they compete the same way separate processes do.
        const GPathName path = LockPath("C:/locks/inprocess" + std::to_string(row++) + ".lock");
        GLockFile first(path);
        GLockFile second(path);
        ASSERT_TRUE(first.Lock(c.held));
        EXPECT_EQ(second.Lock(c.requested), c.obtained) << row;
        second.UnLock();
        first.UnLock();
        // The first object's UnLock freed the file, so the second can now take the lock.
        EXPECT_TRUE(second.Lock(c.requested)) << row;
    }
}

TEST_F(LockFileTest, ASharedHolderAskedForTheExclusiveLockKeepsTheSharedOne)
{
    auto other = StartLockHolder("C:/locks/upgrade.lock");
    GLockFile lock(LockPath("C:/locks/upgrade.lock"));
    ASSERT_TRUE(lock.Lock(GLockFile::cSharedLock));
    // An upgrade is refused with false and does not drop the shared lock already held.
    EXPECT_FALSE(lock.Lock(GLockFile::cExclusiveLock));
    EXPECT_TRUE(lock.IsLocked(GLockFile::cSharedLock));
    EXPECT_FALSE(lock.IsLocked(GLockFile::cExclusiveLock));
    // Still a shared lock as far as other processes can tell.
    EXPECT_EQ(other->Ask('x'), 'n');
    EXPECT_EQ(other->Ask('s'), 'y');
}

TEST_F(LockFileTest, IsLockedTellsWhatThisObjectHolds)
{
    // cNoLock counts as held only while nothing is held, and an exclusive lock also answers true
    // for shared.
    struct Row {
        GLockFile::LockType held;
        bool none, shared, exclusive;
    } rows[] = {
        {GLockFile::cNoLock, true, false, false},
        {GLockFile::cSharedLock, false, true, false},
        {GLockFile::cExclusiveLock, false, true, true},
    };
    for (const Row& row : rows) {
        // Each row makes a new object on the same file. The object from the row before was
        // destroyed at the end of its iteration, so its lock was released.
        GLockFile lock(LockPath("C:/locks/state.lock"));
        ASSERT_TRUE(lock.Lock(row.held));
        EXPECT_EQ(lock.IsLocked(GLockFile::cNoLock), row.none) << row.held;
        EXPECT_EQ(lock.IsLocked(GLockFile::cSharedLock), row.shared) << row.held;
        EXPECT_EQ(lock.IsLocked(GLockFile::cExclusiveLock), row.exclusive) << row.held;
    }
}

TEST_F(LockFileTest, NoLockIsGrantedWithoutTouchingTheDisk)
{
    GLockFile lock(LockPath("C:/locks/none.lock"));
    EXPECT_TRUE(lock.Lock(GLockFile::cNoLock));
    EXPECT_EQ(SizeOf("C:/locks/none.lock"), -1);
    // An object holding a lock refuses every further request.
    ASSERT_TRUE(lock.Lock(GLockFile::cSharedLock));
    EXPECT_FALSE(lock.Lock(GLockFile::cNoLock));
    EXPECT_FALSE(lock.Lock(GLockFile::cSharedLock));
    EXPECT_TRUE(lock.IsLocked(GLockFile::cSharedLock));
}

TEST_F(LockFileTest, TheLockFileIsCreatedEmptyAndOutlivesTheLock)
{
    for (const GLockFile::LockType type : {GLockFile::cSharedLock, GLockFile::cExclusiveLock}) {
        // int(type) gives each lock type its own file name.
        const std::string path = "C:/locks/made" + std::to_string(int(type)) + ".lock";
        GLockFile lock(LockPath(path));
        // The file does not exist until the first Lock creates it.
        EXPECT_EQ(SizeOf(path), -1);
        ASSERT_TRUE(lock.Lock(type));
        EXPECT_EQ(SizeOf(path), 0);
        lock.UnLock();
        EXPECT_FALSE(lock.IsLocked(type));
        // Unlocking neither deletes nor writes the file.
        EXPECT_EQ(SizeOf(path), 0);
    }
}

TEST_F(LockFileTest, AnExistingLockFileKeepsItsBytes)
{
    // Seeds the file with content to show that locking neither truncates it nor writes to it.
    std::ofstream(Posix("C:/locks/old.lock"), std::ios::binary) << "left by someone";
    for (const GLockFile::LockType type : {GLockFile::cSharedLock, GLockFile::cExclusiveLock}) {
        GLockFile lock(LockPath("C:/locks/old.lock"));
        ASSERT_TRUE(lock.Lock(type));
    }
    EXPECT_EQ(ContentOf(Posix("C:/locks/old.lock")), "left by someone");
}

TEST_F(LockFileTest, AMissingFolderIsAnErrorWithoutPathText)
{
    GLockFile lock(LockPath("C:/missing/folder.lock"));
    try {
        lock.Lock(GLockFile::cSharedLock);
        FAIL() << "no exception";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40092);
        // A missing folder is reported as a GSimpleException, which carries no path.
        EXPECT_NE(dynamic_cast<const GSimpleException*>(&e), nullptr);
    }
    // The failed open leaves the object unlocked.
    EXPECT_FALSE(lock.IsLocked(GLockFile::cSharedLock));
}

TEST_F(LockFileTest, OtherOpenFailuresNameTheLockFile)
{
    // '|' is refused in Windows names (error 123).
    GLockFile lock(LockPath("C:/locks/bad|name.lock"));
    try {
        lock.Lock(GLockFile::cExclusiveLock);
        FAIL() << "no exception";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40092);
        ASSERT_NE(dynamic_cast<const GCustomException*>(&e), nullptr);
        // The description gives the path in its backslash form.
        EXPECT_EQ(UnitsOf(e.GetDescription()), u"C:\\locks\\bad|name.lock");
    }
    EXPECT_FALSE(lock.IsLocked(GLockFile::cExclusiveLock));
}

TEST_F(LockFileTest, LongPathsAreLocked)
{
    // Each segment adds 32 characters, so the loop stops at 328. With "/deep.lock" the path
    // reaches 338, beyond the classic 260-character Windows path limit.
    std::string path = "C:/locks";
    while (path.size() < 300)
        path += "/a-long-folder-name-for-the-lock";
    std::filesystem::create_directories(Posix(path));
    path += "/deep.lock";
    GLockFile lock(LockPath(path));
    ASSERT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
    EXPECT_EQ(SizeOf(path), 0);
}

TEST_F(LockFileTest, DeleteFileRefusesWhileThisObjectHoldsALock)
{
    for (const GLockFile::LockType type : {GLockFile::cSharedLock, GLockFile::cExclusiveLock}) {
        GLockFile lock(LockPath("C:/locks/held.lock"));
        ASSERT_TRUE(lock.Lock(type));
        // DeleteFile throws 40093 while this object holds the lock, and both the lock and the file
        // survive.
        EXPECT_EQ(ThrownId([&] { lock.DeleteFile(); }), 40093);
        EXPECT_TRUE(lock.IsLocked(type));
        EXPECT_EQ(SizeOf("C:/locks/held.lock"), 0);
    }
}

TEST_F(LockFileTest, DeleteFileRemovesAReleasedLockFileAndIgnoresAMissingOne)
{
    GLockFile lock(LockPath("C:/locks/gone.lock"));
    // A missing file gives no exception; ThrownId returns 0 when nothing is thrown.
    EXPECT_EQ(ThrownId([&] { lock.DeleteFile(); }), 0);
    ASSERT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
    lock.UnLock();
    EXPECT_EQ(ThrownId([&] { lock.DeleteFile(); }), 0);
    EXPECT_EQ(SizeOf("C:/locks/gone.lock"), -1);
}

TEST_F(LockFileTest, DeleteFileLeavesAFileThatAnotherProcessHolds)
{
    auto other = StartLockHolder("C:/locks/theirs.lock");
    ASSERT_EQ(other->Ask('s'), 'y');
    GLockFile lock(LockPath("C:/locks/theirs.lock"));
    // A file another process holds is left in place without an exception.
    EXPECT_EQ(ThrownId([&] { lock.DeleteFile(); }), 0);
    EXPECT_EQ(SizeOf("C:/locks/theirs.lock"), 0);
}

TEST_F(LockFileTest, DestroyingALockedObjectReleasesItsLock)
{
    auto other = StartLockHolder("C:/locks/scoped.lock");
    {
        GLockFile lock(LockPath("C:/locks/scoped.lock"));
        ASSERT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
        ASSERT_EQ(other->Ask('s'), 'n');
    }
    // Leaving the scope destroyed the object, which released its exclusive lock.
    EXPECT_EQ(other->Ask('x'), 'y');
}

TEST_F(LockFileTest, ACopyIsANewUnlockedObjectForThePath)
{
    GLockFile original(LockPath("C:/locks/copied.lock"));
    ASSERT_TRUE(original.Lock(GLockFile::cExclusiveLock));
    // The copy keeps the path but not the lock, so it competes with the original like a separate
    // object.
    GLockFile copy(original);
    EXPECT_TRUE(copy.GetLockFileSpec() == original.GetLockFileSpec());
    EXPECT_FALSE(copy.IsLocked(GLockFile::cSharedLock));
    // The copy competes with the original like any other holder.
    EXPECT_FALSE(copy.Lock(GLockFile::cSharedLock));
    original.UnLock();
    EXPECT_TRUE(copy.Lock(GLockFile::cExclusiveLock));
    // Now the copy holds the exclusive lock, so the original is refused.
    EXPECT_FALSE(original.Lock(GLockFile::cSharedLock));
}

TEST_F(LockFileTest, UnlockingTwiceChangesNothingAndAnotherTypeMayFollow)
{
    GLockFile lock(LockPath("C:/locks/again.lock"));
    // UnLock with nothing held is a no-op. After any unlock, a different lock type may be taken.
    lock.UnLock();
    ASSERT_TRUE(lock.Lock(GLockFile::cSharedLock));
    lock.UnLock();
    lock.UnLock();
    EXPECT_FALSE(lock.IsLocked(GLockFile::cSharedLock));
    EXPECT_TRUE(lock.Lock(GLockFile::cExclusiveLock));
    EXPECT_TRUE(lock.IsLocked(GLockFile::cExclusiveLock));
}
