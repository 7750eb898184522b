// Account names and their security identifiers.
#include <windows.h>
#include <secext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "StandIn.h"

namespace {

struct Looked {
    BOOL result = FALSE;
    DWORD error = 0;
    std::vector<BYTE> sid;
    std::u16string domain;
};

// Asks for the sizes first, as callers do, then for the SID.
Looked Lookup(const std::u16string& name)
{
    Looked looked;
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use = SidTypeUnknown;
    SetLastError(0);
    if (LookupAccountNameW(nullptr, name.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        looked.error = GetLastError();
        return looked;
    }
    looked.sid.resize(sidSize);
    std::vector<WCHAR> domain(domainSize);
    looked.result = LookupAccountNameW(nullptr, name.c_str(), looked.sid.data(), &sidSize,
                                       domain.data(), &domainSize, &use);
    looked.error = looked.result ? 0 : GetLastError();
    looked.domain.assign(domain.data(), domainSize);
    EXPECT_EQ(use, SidTypeUser);
    return looked;
}

DWORD UidOf(const std::vector<BYTE>& sid)
{
    DWORD uid = 0;
    std::memcpy(&uid, sid.data() + 12, 4);
    return uid;
}

class Accounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("STANDIN_HOST", "quorvel-test.example", 1);
        setenv("STANDIN_LOGON", "Hélène", 1);
    }
};

TEST_F(Accounts, SamCompatibleNameIsComputerBackslashLogon)
{
    WCHAR name[257];
    ULONG size = 257;
    ASSERT_TRUE(GetUserNameExW(NameSamCompatible, name, &size));
    EXPECT_EQ(std::u16string(name), u"QUORVEL-TEST\\Hélène");
    EXPECT_EQ(size, 19u);
    size = 19;
    EXPECT_FALSE(GetUserNameExW(NameSamCompatible, name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(size, 20u);
    size = 257;
    EXPECT_FALSE(GetUserNameExW(NameUserPrincipal, name, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NONE_MAPPED));
}

TEST_F(Accounts, TheLogonNameIsTheCurrentUser)
{
    Looked plain = Lookup(u"Hélène");
    ASSERT_TRUE(plain.result) << plain.error;
    EXPECT_EQ(plain.sid.size(), 16u);
    EXPECT_EQ(plain.domain, u"QUORVEL-TEST");
    EXPECT_TRUE(IsValidSid(plain.sid.data()));
    EXPECT_EQ(GetLengthSid(plain.sid.data()), 16u);
    EXPECT_EQ(UidOf(plain.sid), DWORD(geteuid()));
    // S-1-22-1-<uid>
    EXPECT_EQ(plain.sid[0], 1);
    EXPECT_EQ(plain.sid[1], 2);
    EXPECT_EQ(plain.sid[7], 22);
    for (const char16_t* same : {u"QUORVEL-TEST\\Hélène", u"quorvel-test\\HéLèNE"}) {
        Looked other = Lookup(same);
        EXPECT_EQ(other.sid, plain.sid);
    }
}

TEST_F(Accounts, OtherNamesComeFromThePasswordDatabase)
{
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    Looked looked = Lookup(u"nobody");
    ASSERT_TRUE(looked.result);
    EXPECT_EQ(UidOf(looked.sid), DWORD(nobody->pw_uid));
    Looked own = Lookup(u"Hélène");
    EXPECT_EQ(EqualSid(looked.sid.data(), own.sid.data()), nobody->pw_uid == geteuid());
    EXPECT_TRUE(EqualSid(looked.sid.data(), Lookup(u"QUORVEL-TEST\\nobody").sid.data()));
}

TEST_F(Accounts, UnknownNamesAndOtherDomainsAreNotMapped)
{
    for (const char16_t* name :
         {u"no-such-user-here", u"ELSEWHERE\\Hélène", u"QUORVEL-TEST\\", u""}) {
        Looked looked = Lookup(name);
        EXPECT_FALSE(looked.result);
        EXPECT_EQ(looked.error, DWORD(ERROR_NONE_MAPPED)) << StandIn::ToUtf8(std::u16string(name));
    }
}

TEST_F(Accounts, SidChecks)
{
    std::vector<BYTE> sid = Lookup(u"Hélène").sid;
    std::vector<BYTE> copy = sid;
    EXPECT_TRUE(EqualSid(sid.data(), copy.data()));
    copy[15] ^= 1;
    EXPECT_FALSE(EqualSid(sid.data(), copy.data()));
    copy = sid;
    copy[0] = 2;
    EXPECT_FALSE(IsValidSid(copy.data()));
    EXPECT_FALSE(EqualSid(copy.data(), copy.data()));
    EXPECT_FALSE(IsValidSid(nullptr));
}

}  // namespace
