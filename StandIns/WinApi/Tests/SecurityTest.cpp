// Security descriptors, access-control lists, tokens and access checks over
// POSIX owners and mode bits, with the kernel's stat as the oracle of what
// a change of the DACL did.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "StandIn.h"
#include "StandInProcesses.h"
#include "StandInSecurity.h"
#include "TestSandbox.h"

namespace {

// Right masks used both as access requests and as the expected masks of the owner, group and world
// entries. Their union is the full set for the class.
const DWORD kRead = 0x120089, kWrite = 0x1F0156, kExecute = 0x1200A0, kAll = 0x1F01FF;

class Security : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the failure switch, so a switch left set by one test cannot make calls fail in
        // the next.
        unsetenv("STANDIN_FAIL");
        std::filesystem::create_directories(TestSandboxRoot() + "/drive_c");
        mPath = TestSandboxRoot() + "/drive_c/security.txt";
        std::ofstream(mPath) << "data";
        mWide = StandIn::ToWindowsPath(mPath);
    }
    void TearDown() override
    {
        unsetenv("STANDIN_FAIL");
        // Every token, descriptor, ACL and SID a test allocates must be freed by its end; these
        // counters catch any that stay alive.
        const StandIn::SecurityObjectCounts counts = StandIn::LiveSecurityObjects();
        EXPECT_EQ(counts.tokens, 0);
        EXPECT_EQ(counts.descriptors, 0);
        EXPECT_EQ(counts.acls, 0);
        EXPECT_EQ(counts.sids, 0);
    }
    mode_t Mode() const
    {
        struct stat status = {};
        EXPECT_EQ(stat(mPath.c_str(), &status), 0);
        // Keeps only the nine permission bits, dropping the file type and the setuid, setgid and
        // sticky bits.
        return status.st_mode & 0777;
    }
    struct Read {
        // Starts nonzero, so a Read that was never filled in looks like a failure.
        DWORD code = 1;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        PSID owner = nullptr;
        PSID group = nullptr;
        PACL dacl = nullptr;
        // Only the descriptor is freed. The owner, group and DACL pointers returned by
        // GetNamedSecurityInfoW point into it.
        ~Read() { LocalFree(descriptor); }
    };
    void ReadSecurity(Read& read, const std::u16string& path)
    {
        read.code = GetNamedSecurityInfoW(
            path.c_str(), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &read.owner, &read.group, &read.dacl, nullptr, &read.descriptor);
    }
    // Applies entries for one SID to the file's DACL; the result code.
    DWORD Apply(PSID sid, std::vector<std::pair<ACCESS_MODE, DWORD>> changes)
    {
        Read read;
        ReadSecurity(read, mWide);
        EXPECT_EQ(read.code, DWORD(0));
        std::vector<EXPLICIT_ACCESS_W> entries;
        for (const auto& change : changes) {
            EXPLICIT_ACCESS_W entry = {};
            entry.grfAccessMode = change.first;
            entry.grfAccessPermissions = change.second;
            BuildTrusteeWithSidW(&entry.Trustee, sid);
            entries.push_back(entry);
        }
        PACL updated = nullptr;
        DWORD code = SetEntriesInAclW(ULONG(entries.size()), entries.data(), read.dacl, &updated);
        if (code == 0)
            code = SetNamedSecurityInfoW(mWide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                         nullptr, nullptr, updated, nullptr);
        LocalFree(updated);
        return code;
    }

    std::string mPath;
    std::u16string mWide;
};

// Builds the SID for a POSIX uid as plain bytes of StandIn::kUserSidLength. It is not an allocated
// SID object, so it does not show in the live SID count.
std::vector<BYTE> UserSid(uid_t uid)
{
    std::vector<BYTE> sid(StandIn::kUserSidLength);
    StandIn::WriteUserSid(uid, sid.data());
    return sid;
}

TEST_F(Security, AFilesDaclIsItsThreeClasses)
{
    // Mode 0754 gives the owner rwx, the group r-x and others r--. The three entries checked below
    // mirror these classes in that order.
    ASSERT_EQ(chmod(mPath.c_str(), 0754), 0);
    Read read;
    ReadSecurity(read, mWide);
    ASSERT_EQ(read.code, DWORD(0));
    EXPECT_EQ(StandIn::SidText(read.owner), "S-1-22-1-" + std::to_string(geteuid()));
    EXPECT_EQ(StandIn::SidText(read.group), "S-1-22-2-" + std::to_string(getegid()));
    ASSERT_EQ(read.dacl->AceCount, 3);
    // The ACEs start right after the ACL header. Each one is copied out with memcpy because the
    // bytes need not be aligned for the struct.
    const BYTE* at = reinterpret_cast<const BYTE*>(read.dacl) + sizeof(ACL);
    const struct {
        std::string sid;
        DWORD mask;
    } expected[] = {{"S-1-22-1-" + std::to_string(geteuid()), kRead | kWrite | kExecute},
                    {"S-1-22-2-" + std::to_string(getegid()), kRead | kExecute},
                    {"S-1-1-0", kRead}};
    for (const auto& e : expected) {
        ACCESS_ALLOWED_ACE ace;
        std::memcpy(&ace, at, sizeof ace);
        EXPECT_EQ(ace.Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace.Header.AceFlags, 0);
        EXPECT_EQ(ace.Mask, e.mask);
        // In an access-allowed ACE the SID starts 8 bytes in, after the 4-byte header and the
        // 4-byte mask.
        EXPECT_EQ(StandIn::SidText(const_cast<BYTE*>(at + 8)), e.sid);
        // Steps by the entry's own size, because entries differ in length with their SIDs.
        at += ace.Header.AceSize;
    }
    // A folder's entries are inherited by what it holds.
    Read folder;
    ReadSecurity(folder, StandIn::ToWindowsPath(TestSandboxRoot() + "/drive_c"));
    ASSERT_EQ(folder.code, DWORD(0));
    ACE_HEADER header;
    std::memcpy(&header, reinterpret_cast<const BYTE*>(folder.dacl) + sizeof(ACL), sizeof header);
    EXPECT_EQ(header.AceFlags, SUB_CONTAINERS_AND_OBJECTS_INHERIT);
    // A missing file.
    Read missing;
    ReadSecurity(missing, StandIn::ToWindowsPath(TestSandboxRoot() + "/drive_c/none/x"));
    // A file whose parent folder does not exist is reported as a missing path, not as a missing
    // file.
    EXPECT_EQ(missing.code, DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Security, EntriesChangeTheModeBits)
{
    std::vector<BYTE> owner = UserSid(geteuid());
    PSID world = nullptr;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_WORLD_SID_AUTHORITY;
    ASSERT_TRUE(AllocateAndInitializeSid(&authority, 1, 0, 0, 0, 0, 0, 0, 0, 0, &world));
    const struct {
        mode_t before;
        PSID sid;
        std::vector<std::pair<ACCESS_MODE, DWORD>> changes;
        mode_t after;
    } cases[] = {
        {0000, owner.data(), {{SET_ACCESS, kAll}}, 0700},
        {0777, owner.data(), {{DENY_ACCESS, kAll}}, 0077},
        // Read only: the deny keeps the read bits out, so read stays.
        {0000, owner.data(), {{SET_ACCESS, kRead}, {DENY_ACCESS, (kWrite | kExecute) & ~kRead}}, 0400},
        // SET turns off what is not granted whole; GRANT only adds.
        {0700, owner.data(), {{SET_ACCESS, kRead | kWrite}}, 0600},
        {0100, owner.data(), {{GRANT_ACCESS, kRead}}, 0500},
        // A mask short of a right's bits does not grant it.
        {0000, owner.data(), {{SET_ACCESS, kRead & ~0x80u}}, 0000},
        {0640, world, {{SET_ACCESS, kRead | kExecute}}, 0645},
        {0647, world, {{DENY_ACCESS, 0x20}}, 0646},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(mPath.c_str(), c.before), 0);
        EXPECT_EQ(Apply(c.sid, c.changes), DWORD(0)) << std::oct << c.before;
        EXPECT_EQ(Mode(), c.after) << std::oct << c.before << " -> " << c.after;
    }
    // Records only the entries from the most recent SetEntriesInAclW call, which is the single
    // world deny of the last case.
    const std::vector<StandIn::AclEntryRecord> last = StandIn::LastAclEntries();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].mode, DENY_ACCESS);
    EXPECT_EQ(last[0].permissions, DWORD(0x20));
    EXPECT_EQ(last[0].trustee, "S-1-1-0");
    FreeSid(world);
}

TEST_F(Security, EffectiveRightsFollowTheClassOfTheSid)
{
    ASSERT_EQ(chmod(mPath.c_str(), 0751), 0);
    Read read;
    ReadSecurity(read, mWide);
    ASSERT_EQ(read.code, DWORD(0));
    // Adding 4242 to the caller's uid gives a uid that is neither the owner nor, in this test, in
    // the group. It therefore falls to the others' class, which has --x under 0751.
    std::vector<BYTE> other = UserSid(geteuid() + 4242);
    const struct {
        PSID sid;
        DWORD rights;
    } cases[] = {{read.owner, kRead | kWrite | kExecute},
                 {read.group, kRead | kExecute},
                 {other.data(), kExecute}};
    for (const auto& c : cases) {
        TRUSTEE_W trustee;
        BuildTrusteeWithSidW(&trustee, c.sid);
        ACCESS_MASK rights = 0;
        EXPECT_EQ(GetEffectiveRightsFromAclW(read.dacl, &trustee, &rights), DWORD(0));
        EXPECT_EQ(rights, c.rights) << StandIn::SidText(c.sid);
    }
    // The failure switch answers the code it names.
    setenv("STANDIN_FAIL", "GetEffectiveRightsFromAclW=1355", 1);
    TRUSTEE_W trustee;
    BuildTrusteeWithSidW(&trustee, read.owner);
    ACCESS_MASK rights = 0;
    EXPECT_EQ(GetEffectiveRightsFromAclW(read.dacl, &trustee, &rights), DWORD(1355));
}

TEST_F(Security, TokensAndAccessChecks)
{
    HANDLE token = nullptr;
    SetLastError(0);
    // Before any impersonation the thread has no token of its own.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    EXPECT_TRUE(StandIn::IsImpersonating());
    ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    // Opening the impersonation token allocates exactly one live token; CloseHandle below must
    // release it for TearDown's count to reach zero.
    EXPECT_EQ(StandIn::LiveSecurityObjects().tokens, 1);
    DWORD size = 0;
    // The first call with no buffer fails on purpose, and it reports the size that the second call
    // then supplies.
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> information(size);
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, information.data(), size, &size));
    PSID user = reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid;
    EXPECT_EQ(StandIn::SidText(user), "S-1-22-1-" + std::to_string(geteuid()));

    // The token's user is the owner: the owner bits decide, for root too.
    GENERIC_MAPPING mapping = {kRead, kWrite, kExecute, kAll};
    const struct {
        mode_t mode;
        bool read, write, execute;
    } cases[] = {{0700, true, true, true}, {0077, false, false, false}, {0500, true, false, true}};
    // chmod sets each mode, and the descriptor is re-read after it, so AccessCheck sees the new
    // DACL. The owner bits alone decide, so 0077 denies everything even though group and others
    // have full rights.
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(mPath.c_str(), c.mode), 0);
        Read read;
        ReadSecurity(read, mWide);
        const bool wanted[3] = {c.read, c.write, c.execute};
        const DWORD masks[3] = {kRead, kWrite, kExecute};
        for (int i = 0; i < 3; ++i) {
            DWORD desired = masks[i];
            MapGenericMask(&desired, &mapping);
            // The privilege set buffer is passed with its size in length.
            BYTE privileges[20];
            DWORD length = sizeof privileges;
            DWORD granted = 0;
            BOOL status = FALSE;
            ASSERT_TRUE(AccessCheck(read.descriptor, token, desired, &mapping,
                                    reinterpret_cast<PPRIVILEGE_SET>(privileges), &length,
                                    &granted, &status));
            EXPECT_EQ(status != FALSE, wanted[i]) << std::oct << c.mode << " right " << i;
        }
    }
    EXPECT_TRUE(CloseHandle(token));
    EXPECT_TRUE(RevertToSelf());
    EXPECT_FALSE(StandIn::IsImpersonating());
    // After RevertToSelf the thread has no token again, but the process token can still be opened
    // and closed.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_TRUE(CloseHandle(token));
}

TEST_F(Security, MembershipOfTheCallersToken)
{
    std::vector<BYTE> own = UserSid(geteuid());
    std::vector<BYTE> other = UserSid(geteuid() + 4242);
    PSID world = nullptr;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_WORLD_SID_AUTHORITY;
    ASSERT_TRUE(AllocateAndInitializeSid(&authority, 1, 0, 0, 0, 0, 0, 0, 0, 0, &world));
    // Only the SID from AllocateAndInitializeSid counts as live; the two UserSid buffers are plain
    // vectors.
    EXPECT_EQ(StandIn::LiveSecurityObjects().sids, 1);
    const struct {
        PSID sid;
        BOOL member;
    } cases[] = {{own.data(), TRUE}, {other.data(), FALSE}, {world, TRUE}};
    for (const auto& c : cases) {
        // The starting value 7 is neither TRUE nor FALSE, so the check proves the call wrote an
        // answer.
        BOOL member = 7;
        // A null token means the caller's own token: its user SID and the world SID are members,
        // another uid is not.
        ASSERT_TRUE(CheckTokenMembership(nullptr, c.sid, &member));
        EXPECT_EQ(member, c.member) << StandIn::SidText(c.sid);
    }
    std::vector<BYTE> copy(4);
    // Four bytes cannot hold the world SID, so the copy fails until the buffer is grown to
    // GetLengthSid's answer.
    EXPECT_FALSE(CopySid(DWORD(copy.size()), copy.data(), world));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    copy.resize(GetLengthSid(world));
    ASSERT_TRUE(CopySid(DWORD(copy.size()), copy.data(), world));
    EXPECT_TRUE(EqualSid(copy.data(), world));
    FreeSid(world);
}

TEST_F(Security, NetworkUserAndRemoteLookups)
{
    const std::string share = TestSandboxRoot() + "/share";
    std::filesystem::create_directories(share);
    // Maps drive N: to \\srv\share, backed by the sandbox's share folder; STANDIN_LOGON gives the
    // user name reported for it.
    setenv("STANDIN_NETDRIVES", ("N:=\\\\srv\\share=>" + share).c_str(), 1);
    setenv("STANDIN_LOGON", "netuser", 1);
    // The drive, paths under it, the share and a path with the server in other letter case all
    // resolve to the same connection.
    for (const char16_t* name : {u"N:", u"N:\\folder\\x.txt", u"\\\\srv\\share", u"\\\\SRV\\share\\a"}) {
        DWORD length = 0;
        EXPECT_EQ(WNetGetUserW(name, nullptr, &length), DWORD(ERROR_MORE_DATA));
        // Eight characters: the seven of "netuser" plus the terminator.
        EXPECT_EQ(length, DWORD(8));
        std::vector<WCHAR> user(length);
        ASSERT_EQ(WNetGetUserW(name, user.data(), &length), DWORD(NO_ERROR));
        EXPECT_EQ(std::u16string(user.data()), u"netuser");
    }
    DWORD length = 0;
    EXPECT_EQ(WNetGetUserW(u"C:\\", nullptr, &length), DWORD(ERROR_NOT_CONNECTED));
    EXPECT_EQ(WNetGetUserW(u"\\\\srv\\other", nullptr, &length), DWORD(ERROR_NOT_CONNECTED));
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use;
    SetLastError(0);
    EXPECT_FALSE(LookupAccountNameW(u"srv", u"netuser", nullptr, &sidSize, nullptr, &domainSize, &use));
    // Looking up an account on the remote server fails with a server-unavailable error.
    EXPECT_EQ(GetLastError(), DWORD(RPC_S_SERVER_UNAVAILABLE));
    unsetenv("STANDIN_NETDRIVES");
    unsetenv("STANDIN_LOGON");
}

TEST_F(Security, OnlyTheOwnerOrTheSuperuserChangesTheMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give the file away";
    // A folder every user may pass through, outside the private sandbox.
    char folder[] = "/tmp/standin-security-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    ASSERT_EQ(chmod(folder, 0755), 0);
    mPath = std::string(folder) + "/given.txt";
    std::ofstream(mPath) << "data";
    mWide = StandIn::ToWindowsPath(mPath);
    // Gives the file to uid 65534, so the root caller is no longer its owner.
    ASSERT_EQ(chown(mPath.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(mPath.c_str(), 0600), 0);
    std::vector<BYTE> nobody = UserSid(65534);
    // The superuser may, as chmod allows.
    EXPECT_EQ(Apply(nobody.data(), {{SET_ACCESS, kRead}}), DWORD(0));
    EXPECT_EQ(Mode(), mode_t(0400));
    // Another user may not: a child that became nobody.
    const pid_t child = fork();
    if (child == 0) {
        // The group is dropped before the user, because once the process leaves root it can no
        // longer change its group. Exit code 2 marks a failed drop.
        if (setgid(65534) != 0 || setuid(65533) != 0)
            _exit(2);
        // The child runs as uid 65533, neither the file's owner nor root. It exits 0 only if the
        // change is refused, and _exit skips the test framework's handlers in the forked copy.
        _exit(Apply(nobody.data(), {{SET_ACCESS, kAll}}) == ERROR_ACCESS_DENIED ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The mode is still 0400, so the refused change left the file as it was.
    EXPECT_EQ(Mode(), mode_t(0400));
    std::filesystem::remove_all(folder);
}

}  // namespace
