// Permissions and ownership through the facade, on real files: the entries
// written (the stand-in's record of the last ACL change), the mode bits that
// result (stat), and the kernel's own answer for another user as the oracle.
#include "FileSystemTestSupport.h"

#include <aclapi.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StandInSecurity.h"

namespace {

// These access masks appear as entry permissions in the expected ACLs. Deny parts are built with
// bit operations: a read-only file denies (kWrite | kExecute) & ~kRead, so no granted bit is also
// denied.
const DWORD kRead = 0x120089, kWrite = 0x1F0156, kExecute = 0x1200A0, kAll = 0x1F01FF;
// kNobody serves as another user's uid and gid. The child process below takes kNobody - 1 as its
// group, so it is never in the file's group.
const uid_t kNobody = 65534;

class Permissions : public FileSystemTest {
protected:
    // STANDIN_FAIL is cleared before each test so that a failure set by an earlier test cannot
    // carry over.
    void SetUp() override
    {
        FileSystemTest::SetUp();
        unsetenv("STANDIN_FAIL");
    }
    void TearDown() override
    {
        unsetenv("STANDIN_FAIL");
        // Nothing is left behind by any call, failing ones included.
        const StandIn::SecurityObjectCounts counts = StandIn::LiveSecurityObjects();
        EXPECT_EQ(counts.tokens, 0);
        EXPECT_EQ(counts.descriptors, 0);
        EXPECT_EQ(counts.acls, 0);
        EXPECT_EQ(counts.sids, 0);
        EXPECT_FALSE(StandIn::IsImpersonating());
        FileSystemTest::TearDown();
    }
    // Returns only the nine permission bits from stat. If stat fails, a test failure is recorded
    // and the result is 0.
    static mode_t Mode(const std::string& posix)
    {
        struct stat status = {};
        EXPECT_EQ(stat(posix.c_str(), &status), 0) << posix;
        return status.st_mode & 0777;
    }
    // Returns the system error code of a PWin32SystemException thrown by action, or 0 when action
    // returns normally. Other exception types pass through.
    static int32_t SystemCode(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const PWin32SystemException& e) {
            return e.GetSystemErrorCode();
        }
        return 0;
    }
    // Builds the SID string expected as the trustee for the effective uid; for example, uid 1000
    // gives "S-1-22-1-1000".
    static std::string Me() { return "S-1-22-1-" + std::to_string(geteuid()); }
    struct Rights {
        bool read = false, write = false, execute = false;
        bool operator==(const Rights& o) const
        {
            return read == o.read && write == o.write && execute == o.execute;
        }
    };
    // GetPermissions fills the three out flags for the given user kind. Rights starts with all
    // flags false.
    static Rights Get(const GPathName& path, PWin32FileSystemImp::UserType user)
    {
        Rights r;
        GFileSystem::GetPermissions(path, user, &r.read, &r.write, &r.execute);
        return r;
    }
};

TEST_F(Permissions, EntriesOfTheCurrentUser)
{
    Write("C:/work/f.txt", "f");
    std::filesystem::create_directories(Posix("C:/work/folder"));
    // Each case gives a path, the requested rights, the expected ACL entries in order, their
    // inheritance value, and the expected owner bits. For example, read-only f.txt expects SET
    // kRead, then the DENY entry, and owner bits 04.
    const struct {
        const char* path;
        bool read, write, execute;
        std::vector<std::pair<ACCESS_MODE, DWORD>> entries;
        DWORD inheritance;
        mode_t ownerBits;
    } cases[] = {
        {"C:/work/f.txt", true, false, false,
         {{SET_ACCESS, kRead}, {DENY_ACCESS, (kWrite | kExecute) & ~kRead}}, 0, 04},
        {"C:/work/f.txt", true, true, true, {{SET_ACCESS, kAll}}, 0, 07},
        {"C:/work/f.txt", false, false, false, {{DENY_ACCESS, kAll}}, 0, 0},
        {"C:/work/folder", true, false, true,
         {{SET_ACCESS, kRead | kExecute}, {DENY_ACCESS, kWrite & ~(kRead | kExecute)}}, 3, 05},
        {"C:/work/folder", true, true, true, {{SET_ACCESS, kAll}}, 3, 07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.read) + std::to_string(c.write) +
                     std::to_string(c.execute));
        // For kCurrentUser the entries are written for Me(). The expected inheritance is 0 on the
        // file and 3 on the folder, for every entry of the call.
        GFileSystem::SetPermissions(GPathName(c.path), PWin32FileSystemImp::kCurrentUser, c.read,
                                    c.write, c.execute);
        const std::vector<StandIn::AclEntryRecord> last = StandIn::LastAclEntries();
        ASSERT_EQ(last.size(), c.entries.size());
        for (size_t i = 0; i < last.size(); ++i) {
            EXPECT_EQ(last[i].mode, c.entries[i].first);
            EXPECT_EQ(last[i].permissions, c.entries[i].second);
            EXPECT_EQ(last[i].inheritance, c.inheritance);
            EXPECT_EQ(last[i].trustee, Me());
        }
        // Shifting right by 6 leaves the owner bits, since the caller owns these paths. Read and
        // execute without write on the folder gives 05.
        EXPECT_EQ(Mode(Posix(c.path)) >> 6, c.ownerBits);
        const Rights expected = {c.read, c.write, c.execute};
        // Because the caller is the owner, reading back as the current user and as the owner must
        // both give the requested rights.
        EXPECT_TRUE(Get(GPathName(c.path), PWin32FileSystemImp::kCurrentUser) == expected);
        EXPECT_TRUE(Get(GPathName(c.path), PWin32FileSystemImp::kOwner) == expected);
    }
    chmod(Posix("C:/work/folder").c_str(), 0700);
}

TEST_F(Permissions, GroupAndOthersAloneAreNeitherReadNorWritten)
{
    Write("C:/work/g.txt", "g");
    // Gives the group read access and others nothing. Setting rights for kGroup, kOthers or both
    // must then change neither this mode nor the ACL entries.
    chmod(Posix("C:/work/g.txt").c_str(), 0640);
    GFileSystem::SetPermissions(GPathName("C:/work/g.txt"), PWin32FileSystemImp::kOwner, true,
                                true, false);
    // before holds the entries from the owner call. An unchanged count after each later call shows
    // that none of them wrote new entries.
    const std::vector<StandIn::AclEntryRecord> before = StandIn::LastAclEntries();
    // SetPermissions takes the user kind as an int32_t, so kinds can be combined with |, as the
    // third value does.
    for (int32_t users : {int32_t(PWin32FileSystemImp::kGroup), int32_t(PWin32FileSystemImp::kOthers),
                          int32_t(PWin32FileSystemImp::kGroup | PWin32FileSystemImp::kOthers)}) {
        GFileSystem::SetPermissions(GPathName("C:/work/g.txt"), users, true, true, true);
        EXPECT_EQ(Mode(Posix("C:/work/g.txt")), mode_t(0640));
        EXPECT_EQ(StandIn::LastAclEntries().size(), before.size());
    }
    for (auto user : {PWin32FileSystemImp::kGroup, PWin32FileSystemImp::kOthers}) {
        bool read = false;
        // GetPermissions for kGroup or kOthers alone fails with E_FAIL as its system code instead
        // of reporting rights. The write and execute pointers may be null.
        EXPECT_EQ(SystemCode([&] {
                      GFileSystem::GetPermissions(GPathName("C:/work/g.txt"), user, &read,
                                                  nullptr, nullptr);
                  }),
                  int32_t(E_FAIL));
    }
}

// The kernel, for another user, agrees with what GetPermissions reports.
TEST_F(Permissions, AnotherUserCanDoWhatTheRightsSay)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to act as another user";
    // mkdtemp creates a fresh folder under /tmp. It is made 0755 so the child running as kNobody
    // can reach the file inside.
    char folder[] = "/tmp/permissions-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    ASSERT_EQ(chmod(folder, 0755), 0);
    const std::string posix = std::string(folder) + "/run.sh";
    const GPathName path(("Z:" + posix).c_str());
    const struct {
        PWin32FileSystemImp::UserType user;
        bool read, write, execute;
    } cases[] = {
        {PWin32FileSystemImp::kOwner, true, true, true},
        {PWin32FileSystemImp::kOwner, true, false, true},
        {PWin32FileSystemImp::kOwner, false, true, false},
        {PWin32FileSystemImp::kEveryone, true, false, true},
        {PWin32FileSystemImp::kEveryone, false, true, false},
        {PWin32FileSystemImp::kEveryone, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.read) +
                     std::to_string(c.write) + std::to_string(c.execute));
        // Each pass starts from a new file with mode 0, so every permission bit comes from
        // SetPermissions.
        std::filesystem::remove(posix);
        std::ofstream(posix) << "#!/bin/sh\nexit 7\n";
        ASSERT_EQ(chmod(posix.c_str(), 0), 0);
        GFileSystem::SetPermissions(path, c.user, c.read, c.write, c.execute);
        // Only owner cases give the file to kNobody, which makes the child its owner. For
        // kEveryone the file stays root's, and the child falls under the others bits.
        if (c.user == PWin32FileSystemImp::kOwner) {
            ASSERT_EQ(chown(posix.c_str(), kNobody, kNobody), 0);
        }
        const Rights reported = Get(path, c.user);
        EXPECT_TRUE(reported == (Rights{c.read, c.write, c.execute}));
        // The child drops all groups and switches to gid kNobody - 1 and uid kNobody; exit status
        // 100 means it could not. Otherwise the status is a bit mask: 1 if it can open for
        // reading, 2 for writing, 4 if access grants X_OK.
        const pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody - 1) != 0 || setuid(kNobody) != 0)
                _exit(100);
            int result = 0;
            const int readable = open(posix.c_str(), O_RDONLY);
            const int writable = open(posix.c_str(), O_WRONLY);
            // For example, read and execute without write gives 1 | 4 = 5.
            result |= (readable >= 0 ? 1 : 0) | (writable >= 0 ? 2 : 0);
            result |= access(posix.c_str(), X_OK) == 0 ? 4 : 0;
            _exit(result);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only a normal exit makes WEXITSTATUS meaningful, so a signal or another abnormal end
        // stops the case.
        ASSERT_TRUE(WIFEXITED(status));
        const int kernel = WEXITSTATUS(status);
        ASSERT_NE(kernel, 100);
        EXPECT_EQ((kernel & 1) != 0, reported.read);
        EXPECT_EQ((kernel & 2) != 0, reported.write);
        EXPECT_EQ((kernel & 4) != 0, reported.execute);
        // The file goes back to root before the next pass, so every case starts from the same
        // owner.
        ASSERT_EQ(chown(posix.c_str(), 0, 0), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(Permissions, EveryoneIsWrittenWhenTheCurrentUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give the file away";
    Write("C:/work/e.txt", "e");
    const std::string posix = Posix("C:/work/e.txt");
    // Gives the file to kNobody with mode 0, so the caller is not its owner.
    ASSERT_EQ(chown(posix.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(posix.c_str(), 0000), 0);
    // Makes SetEntriesInAclW fail for the trustee Me(). SetPermissions for kEveryone must still go
    // on and write an entry for S-1-1-0.
    setenv("STANDIN_FAIL", ("SetEntriesInAclW@" + Me()).c_str(), 1);
    GFileSystem::SetPermissions(GPathName("C:/work/e.txt"), PWin32FileSystemImp::kEveryone, true,
                                false, true);
    // 0505 means owner and others get read and execute, while the group bits stay 0.
    EXPECT_EQ(Mode(posix), mode_t(0505));
    const std::vector<StandIn::AclEntryRecord> last = StandIn::LastAclEntries();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0].trustee, "S-1-1-0");
    // Any other failure of the current user's entries passes on.
    setenv("STANDIN_FAIL", ("SetEntriesInAclW@" + Me() + "=32").c_str(), 1);
    // With "=32" the failure carries that code, and SetPermissions throws it with exactly 32 as
    // the system code.
    EXPECT_EQ(SystemCode([] {
                  GFileSystem::SetPermissions(GPathName("C:/work/e.txt"),
                                              PWin32FileSystemImp::kEveryone, true, true, true);
              }),
              32);
    // The owner's entries came first and stay.
    EXPECT_EQ(Mode(posix) >> 6, mode_t(07));
}

TEST_F(Permissions, OwnerRightsOfAnUnreachableDomainAreTheCurrentUsers)
{
    Write("C:/work/o.txt", "o");
    const std::string posix = Posix("C:/work/o.txt");
    // As root the file is given to kNobody, so owner and caller differ. Otherwise the caller is
    // the owner.
    uid_t owner = geteuid();
    if (geteuid() == 0) {
        owner = kNobody;
        ASSERT_EQ(chown(posix.c_str(), kNobody, kNobody), 0);
    }
    // The owner may only read; the caller (root: another user) everything.
    ASSERT_EQ(chmod(posix.c_str(), owner == geteuid() ? 0400 : 0407), 0);
    // Owner rights come from the owner bits; both 0400 and 0407 give the owner read only.
    const Rights ownerRights = Get(GPathName("C:/work/o.txt"), PWin32FileSystemImp::kOwner);
    EXPECT_TRUE(ownerRights == (Rights{true, false, false}));
    const Rights current = Get(GPathName("C:/work/o.txt"), PWin32FileSystemImp::kCurrentUser);
    // For each of these injected codes, the owner's rights fall back to the caller's own. Code 6,
    // which comes next, is not among them, so it passes on as the system code.
    for (int code : {5, 1332, 1355, 1722}) {
        setenv("STANDIN_FAIL", ("GetEffectiveRightsFromAclW=" + std::to_string(code)).c_str(), 1);
        EXPECT_TRUE(Get(GPathName("C:/work/o.txt"), PWin32FileSystemImp::kOwner) == current)
            << code;
    }
    setenv("STANDIN_FAIL", "GetEffectiveRightsFromAclW=6", 1);
    EXPECT_EQ(SystemCode([] { Get(GPathName("C:/work/o.txt"), PWin32FileSystemImp::kOwner); }),
              6);
    if (geteuid() == 0) {
        // Root falls under the others bits, 07 here, so all three rights are set.
        EXPECT_TRUE(current == (Rights{true, true, true}));
    }
}

TEST_F(Permissions, WritabilityAndTheReadOnlyAttribute)
{
    Write("C:/work/w.txt", "w");
    const GPathName path("C:/work/w.txt");
    const std::string posix = Posix("C:/work/w.txt");
    ASSERT_EQ(chmod(posix.c_str(), 0644), 0);
    EXPECT_TRUE(GFileSystem::IsWritable(path));
    // Read-only: not writable whatever the bits.
    GFileSystem::SetObjectLocked(path, true);
    EXPECT_FALSE(GFileSystem::IsWritable(path));
    // Read-only and the bits deny writing: write is granted, then the attribute goes.
    ASSERT_EQ(chmod(posix.c_str(), 0444), 0);
    // On a read-only file with mode 0444, SetWritable(true) adds owner write (06) and clears the
    // read-only attribute.
    GFileSystem::SetWritable(path, true);
    EXPECT_EQ(GFileSystem::GetObjectLocked(path), PWin32FileSystemImp::kUnlocked);
    EXPECT_EQ(Mode(posix) >> 6, mode_t(06));
    EXPECT_TRUE(GFileSystem::IsWritable(path));
    // And back: the attribute is set and the write right taken away.
    GFileSystem::SetWritable(path, false);
    EXPECT_EQ(GFileSystem::GetObjectLocked(path), PWin32FileSystemImp::kLocked);
    EXPECT_EQ(Mode(posix) >> 6, mode_t(04));
    EXPECT_FALSE(GFileSystem::IsWritable(path));
    // Clearing the attribute alone does not bring back the write bit that SetWritable(false) took
    // away, so the file stays unwritable.
    GFileSystem::SetObjectLocked(path, false);
    EXPECT_FALSE(GFileSystem::IsWritable(path));
}

TEST_F(Permissions, OwnershipAndAliases)
{
    Write("C:/work/mine.txt", "mine");
    EXPECT_TRUE(GFileSystem::CheckIfOwner(GPathName("C:/work/mine.txt")));
    // The path CreateAlias returns is used below, not the name that was requested.
    const GPathName alias = GFileSystem::CreateAlias(GPathName("C:/work/mine-link"),
                                                     GPathName("C:/work/mine.txt"), GString(""));
    // The target starts at 0600, so a change made only to the alias shows as the target's owner
    // bits staying 06.
    ASSERT_EQ(chmod(Posix("C:/work/mine.txt").c_str(), 0600), 0);
    // The Alias forms act on the shortcut file, the others on its target.
    GFileSystem::SetAliasPermissions(alias, PWin32FileSystemImp::kOwner, true, false, false);
    EXPECT_EQ(Mode(Posix(alias)) >> 6, mode_t(04));
    EXPECT_EQ(Mode(Posix("C:/work/mine.txt")) >> 6, mode_t(06));
    // SetPermissions given the alias path acts on the target, which becomes 07, while the alias
    // stays 04.
    GFileSystem::SetPermissions(alias, PWin32FileSystemImp::kOwner, true, true, true);
    EXPECT_EQ(Mode(Posix("C:/work/mine.txt")) >> 6, mode_t(07));
    EXPECT_EQ(Mode(Posix(alias)) >> 6, mode_t(04));
    bool write = true;
    // write starts true, so it only reads false if GetAliasPermissions takes it from the
    // shortcut's own 04 bits.
    GFileSystem::GetAliasPermissions(alias, PWin32FileSystemImp::kOwner, nullptr, &write, nullptr);
    EXPECT_FALSE(write);
    if (geteuid() != 0)
        return;
    // A target given to another user: the alias is still the caller's.
    ASSERT_EQ(chown(Posix("C:/work/mine.txt").c_str(), kNobody, kNobody), 0);
    // With the target owned by kNobody, CheckIfOwner is false for the target and for the alias,
    // which follows it. CheckAliasIfOwner is true because the shortcut file still belongs to the
    // caller.
    EXPECT_FALSE(GFileSystem::CheckIfOwner(GPathName("C:/work/mine.txt")));
    EXPECT_FALSE(GFileSystem::CheckIfOwner(alias));
    EXPECT_TRUE(GFileSystem::CheckAliasIfOwner(alias));
}

TEST_F(Permissions, CopyPermissionsRecursiveCopiesTheModes)
{
    // Three files at different depths get distinct modes. Their copies start at 0600, so each
    // copied mode shows.
    const char* files[] = {"a.txt", "sub/b.txt", "sub/deeper/c.txt"};
    const mode_t modes[] = {0751, 0604, 0640};
    for (int i = 0; i < 3; ++i) {
        Write(std::string("C:/work/s/") + files[i], "source");
        Write(std::string("C:/work/d/") + files[i], "destination");
        ASSERT_EQ(chmod(Posix(std::string("C:/work/s/") + files[i]).c_str(), modes[i]), 0);
        ASSERT_EQ(chmod(Posix(std::string("C:/work/d/") + files[i]).c_str(), 0600), 0);
    }
    // The sub folder gets 0750, so the folder's own mode is checked as well as the files'.
    ASSERT_EQ(chmod(Posix("C:/work/s/sub").c_str(), 0750), 0);
    GFileSystem::CopyPermissionsRecursive(GPathName("C:/work/s"), GPathName("C:/work/d"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Mode(Posix(std::string("C:/work/d/") + files[i])),
                  Mode(Posix(std::string("C:/work/s/") + files[i])))
            << files[i];
    EXPECT_EQ(Mode(Posix("C:/work/d/sub")), mode_t(0750));
}

TEST_F(Permissions, FailuresReleaseEverythingAndRevert)
{
    Write("C:/work/x.txt", "x");
    const struct {
        const char* fail;
        int32_t code;
        std::function<void()> call;
    } cases[] = {
        {"GetTokenInformation=8", 8,
         [] { GFileSystem::SetPermissions(GPathName("C:/work/x.txt"), 8, true, true, false); }},
        {"AccessCheck=6", 6,
         [] { Get(GPathName("C:/work/x.txt"), PWin32FileSystemImp::kCurrentUser); }},
        {"SetNamedSecurityInfoW=5", 5,
         [] { GFileSystem::SetPermissions(GPathName("C:/work/x.txt"), 7, true, true, true); }},
        {"CheckTokenMembership=6", 6, [] { GFileSystem::CheckIfOwner(GPathName("C:/work/x.txt")); }},
        {"AllocateAndInitializeSid=8", 8,
         [] { Get(GPathName("C:/work/x.txt"), PWin32FileSystemImp::kEveryone); }},
        {"GetNamedSecurityInfoW=5", 5,
         [] { GFileSystem::CopyPermissions(GPathName("C:/work/x.txt"), GPathName("C:/work/x.txt")); }},
    };
    for (const auto& c : cases) {
        // After each injected failure the same system code must come out, impersonation must be
        // over, and every security object must be freed. This shows the cleanup also runs on error
        // paths.
        setenv("STANDIN_FAIL", c.fail, 1);
        EXPECT_EQ(SystemCode(c.call), c.code) << c.fail;
        EXPECT_FALSE(StandIn::IsImpersonating()) << c.fail;
        const StandIn::SecurityObjectCounts counts = StandIn::LiveSecurityObjects();
        EXPECT_EQ(counts.tokens + counts.descriptors + counts.acls + counts.sids, 0) << c.fail;
    }
}

}  // namespace
