// Which module a read comes from and a write goes to, and the groups shared
// between products through module -2.
#include "PreferencesTestSupport.h"

namespace {

// The four default ids, each a recording module.
class RoutingTest : public PreferencesTest {
protected:
    // Installs one recording module per default id and keeps the pointers, so tests can set and
    // inspect each module directly without routing.
    void SetUp() override
    {
        PreferencesTest::SetUp();
        mShared = Install(-2);
        mUser = Install(-3);
        mAllUsers = Install(-4);
        mMemory = Install(-5);
    }

    RecordingModule* mShared = nullptr;
    RecordingModule* mUser = nullptr;
    RecordingModule* mAllUsers = nullptr;
    RecordingModule* mMemory = nullptr;
};

TEST_F(RoutingTest, ReadsTakeTheFirstNonSharedModuleThatHasTheKey)
{
    // An unshared read skips -2 and takes the first module in table order that has the key. Memory
    // alone gives "memory", adding -4 overrides it, and -3 holding "" wins because a present empty
    // value counts.
    mShared->Set("g", "k", GString("shared"));
    mMemory->Set("g", "k", GString("memory"));
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "memory");
    mAllUsers->Set("g", "k", GString("all users"));
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "all users");
    mUser->Set("g", "k", GString(""));
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "") << "an empty value is a value";
    EXPECT_EQ(Text(GPreferences::GetNonSharedPref("g", "k")), "");

    // Only the shared module has it: the unshared group does not see it, Has does.
    mShared->Set("g", "only shared", GString("x"));
    // Get skips -2 for an unshared group and returns empty, while Has also looks in -2.
    EXPECT_TRUE(GPreferences::Get("g", "only shared").IsEmpty());
    EXPECT_TRUE(GPreferences::Has("g", "only shared"));
    EXPECT_FALSE(GPreferences::Has("g", "nowhere"));
}

// Only the exact text "true" shares a group; any change of case, added space or other text leaves
// it unshared. A shared group sends both reads and Set(-3) to -2, while an unshared one keeps both
// in -3.
TEST_F(RoutingTest, OnlyTheExactTextTrueSharesAGroup)
{
    const struct {
        const char* flag;
        bool shared;
    } cases[] = {
        {"true", true}, {"True", false}, {"TRUE", false}, {" true", false},
        {"true ", false}, {"1", false}, {"yes", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("flag \"") + c.flag + "\"");
        // Each row rewrites the flag and both values, so no row depends on the one before.
        mUser->Set("PrefSharing", "g", GString(c.flag));
        mShared->Set("g", "k", GString("shared"));
        mUser->Set("g", "k", GString("user"));
        EXPECT_EQ(GPreferences::IsPrefSharing("g"), c.shared);
        EXPECT_EQ(Text(GPreferences::Get("g", "k")), c.shared ? "shared" : "user");

        GPreferences::Set(-3, "g", "k", GString("written"));
        EXPECT_EQ(Text(mShared->Get("g", "k")), c.shared ? "written" : "shared");
        EXPECT_EQ(Text(mUser->Get("g", "k")), c.shared ? "user" : "written");
    }
}

TEST_F(RoutingTest, TheSharingFlagComesFromTheNonSharedModules)
{
    // The shared module's own flag does not count.
    mShared->Set("PrefSharing", "g", GString("true"));
    // The flag is read from -3, -4 and -5 in turn, never from -2.
    EXPECT_FALSE(GPreferences::IsPrefSharing("g"));
    // The first non-shared module with the key decides.
    mAllUsers->Set("PrefSharing", "g", GString("true"));
    EXPECT_TRUE(GPreferences::IsPrefSharing("g"));
    mUser->Set("PrefSharing", "g", GString("false"));
    // -3 comes before -4, so its "false" overrules -4's "true".
    EXPECT_FALSE(GPreferences::IsPrefSharing("g"));
    // "PrefSharing" itself is never shared.
    mUser->Set("PrefSharing", "PrefSharing", GString("true"));
    EXPECT_FALSE(GPreferences::IsPrefSharing("PrefSharing"));
    // The PrefSharing group is never shared, so a write to it stays in -3 even when it holds a
    // "true" flag for itself.
    GPreferences::Set(-3, "PrefSharing", "h", GString("true"));
    EXPECT_EQ(Text(mUser->Get("PrefSharing", "h")), "true");
    EXPECT_FALSE(mShared->Has("PrefSharing", "h"));
}

TEST_F(RoutingTest, OnlyWritesToTheUserModuleAreRedirected)
{
    mUser->Set("PrefSharing", "g", GString("true"));
    // Redirection to -2 applies only to writes aimed at -3; writes to -4 and -5 land in their own
    // module even for a shared group.
    GPreferences::Set(-4, "g", "k", GString("all users"));
    GPreferences::Set(-5, "g", "k", int32_t(5));
    EXPECT_EQ(Text(mAllUsers->Get("g", "k")), "all users");
    EXPECT_EQ(Text(mMemory->Get("g", "k")), "5");
    EXPECT_FALSE(mShared->Has("g", "k"));

    // Every typed and special write follows the redirection.
    GPreferences::Set(-3, "g", "long", int32_t(-7));
    GPreferences::Set(-3, "g", "bool", true);
    GPreferences::Set(-3, "g", "c string", "text");
    GPreferences::SetScramble(-3, "g", "scrambled", GString("secret"));
    GPreferences::SetIgnoreTemp(-3, "g", "ignore temp", GString("t"));
    for (const char* key : {"long", "bool", "c string", "scrambled", "ignore temp"}) {
        EXPECT_TRUE(mShared->Has("g", key)) << key;
        EXPECT_FALSE(mUser->Has("g", key)) << key;
    }
    EXPECT_EQ(GPreferences::GetInt32("g", "long"), -7);
    EXPECT_TRUE(GPreferences::GetBool("g", "bool"));
    EXPECT_EQ(Text(GPreferences::GetUnscramble("g", "scrambled")), "secret");
}

TEST_F(RoutingTest, ReadsOfASharedGroupLeaveTheOtherModulesOut)
{
    mUser->Set("PrefSharing", "g", GString("true"));
    mUser->Set("g", "k", GString("user"));
    // Reads of a shared group look only in -2. -3's value is reachable only through
    // GetNonSharedPref.
    EXPECT_TRUE(GPreferences::Get("g", "k").IsEmpty()) << "the shared module lacks it";
    EXPECT_EQ(Text(GPreferences::GetNonSharedPref("g", "k")), "user");
}

TEST_F(RoutingTest, SetDefaultWritesOnlyWhatIsMissing)
{
    mUser->Set("g", "k", GString("mine"));
    // SetDefault writes only where the key is missing, and only the target module is checked, so
    // -4's value does not count.
    GPreferences::SetDefault(-3, "g", "k", GString("default"));
    EXPECT_EQ(Text(mUser->Get("g", "k")), "mine");
    GPreferences::SetDefault(-3, "g", "new", GString("default"));
    EXPECT_EQ(Text(mUser->Get("g", "new")), "default");

    // Module -4's value does not stop a default in -3.
    mAllUsers->Set("g", "other", GString("all users"));
    GPreferences::SetDefault(-3, "g", "other", GString("default"));
    EXPECT_EQ(Text(mUser->Get("g", "other")), "default");

    // A shared group: the default lands in module -2, but never over a value
    // that module -2 already holds.
    mUser->Set("PrefSharing", "s", GString("true"));
    // For a shared group, both the missing-key check and the write use -2, and -3 is left
    // untouched.
    GPreferences::SetDefault(-3, "s", "k", GString("default"));
    EXPECT_EQ(Text(mShared->Get("s", "k")), "default");
    GPreferences::SetDefault(-3, "s", "k", GString("second default"));
    EXPECT_EQ(Text(mShared->Get("s", "k")), "default");
    EXPECT_FALSE(mUser->Has("s", "k"));
}

TEST_F(RoutingTest, SetPrefSharingCopiesWhatTheSharedModuleLacks)
{
    mUser->Set("g", "a", GString("user a"));
    mUser->Set("g", "b", GString("user b"));
    mAllUsers->Set("g", "b", GString("all users b"));
    mAllUsers->Set("g", "c", GString("all users c"));
    mMemory->Set("g", "d", GString("memory d"));
    mShared->Set("g", "a", GString("shared a"));

    // Sharing writes "true" to -3's flag and fills each key -2 lacks from the first non-shared
    // module that has it. a keeps -2's value, b comes from -3 over -4, c comes from -4 and d from
    // -5.
    GPreferences::SetPrefSharing(-3, "g", true);
    EXPECT_EQ(Text(mUser->Get("PrefSharing", "g")), "true");
    EXPECT_EQ(Text(mShared->Get("g", "a")), "shared a") << "shared values are never overwritten";
    EXPECT_EQ(Text(mShared->Get("g", "b")), "user b") << "-3 before -4";
    EXPECT_EQ(Text(mShared->Get("g", "c")), "all users c");
    EXPECT_EQ(Text(mShared->Get("g", "d")), "memory d");
    EXPECT_EQ(Text(GPreferences::Get("g", "b")), "user b");

    // Unsharing writes "false", and reads return to -3, so a shows -3's value again.
    GPreferences::SetPrefSharing(-3, "g", false);
    EXPECT_EQ(Text(mUser->Get("PrefSharing", "g")), "false");
    EXPECT_EQ(Text(GPreferences::Get("g", "a")), "user a");
}

TEST_F(RoutingTest, SetPrefSharingInALaterModuleIsOverruledByAnEarlierFlag)
{
    mUser->Set("PrefSharing", "g", GString("false"));
    mAllUsers->Set("g", "k", GString("all users"));
    // The flag is written to -4, but -3's "false" comes first, so the group stays unshared and
    // nothing is copied.
    GPreferences::SetPrefSharing(-4, "g", true);
    EXPECT_EQ(Text(mAllUsers->Get("PrefSharing", "g")), "true");
    EXPECT_FALSE(GPreferences::IsPrefSharing("g"));
    EXPECT_FALSE(mShared->Has("g", "k")) << "an unshared group is not copied";
}

TEST_F(RoutingTest, RefreshCopiesEverySharedGroup)
{
    mUser->Set("PrefSharing", "g", GString("true"));
    mUser->Set("PrefSharing", "off", GString("false"));
    mAllUsers->Set("PrefSharing", "h", GString("true"));
    mUser->Set("g", "k", GString("user g"));
    mAllUsers->Set("h", "k", GString("all users h"));
    mUser->Set("off", "k", GString("user off"));
    GPreferences::FlushPrefs();  // the recording modules read back what they wrote

    // Refresh rereads every module, then copies into -2 each group that counts as shared, wherever
    // its flag sits. The group flagged "false" is left out, and the copies leave -2 dirty.
    GPreferences::Refresh();
    EXPECT_EQ(Text(mShared->Get("g", "k")), "user g");
    EXPECT_EQ(Text(mShared->Get("h", "k")), "all users h");
    EXPECT_FALSE(mShared->Has("off", "k"));
    EXPECT_TRUE(mShared->IsDirty());
}

TEST_F(RoutingTest, WithoutASharedModuleNothingIsCopied)
{
    // With -2 removed, SetPrefSharing still writes the flag but copies nothing. A read of the
    // now-shared group finds no module for it and throws 40017.
    GPreferences::RemovePrefModule(-2);
    mUser->Set("g", "k", GString("user"));
    GPreferences::SetPrefSharing(-3, "g", true);
    GPreferences::FlushPrefs();
    GPreferences::Refresh();
    EXPECT_EQ(Text(mUser->Get("PrefSharing", "g")), "true");
    EXPECT_EQ(ThrownId([] { GPreferences::Get("g", "k"); }), 40017);
}

TEST_F(PreferencesTest, IsTrueStringTakesOnlyTheExactLowerCaseText)
{
    EXPECT_TRUE(IsTrueString(GString("true")));
    const char16_t units[] = {u't', u'r', u'u', u'e'};
    // 8 is the byte length of the four 16-bit units.
    const GString wide(reinterpret_cast<const unsigned char*>(units), 8, GUnicodeEncoding::GetInstance(), true);
    EXPECT_TRUE(IsTrueString(wide)) << "the text counts, not its encoding";
    // Case, trailing space, other truthy text, the empty string and a longer word all fail the
    // exact comparison.
    for (const char* text : {"True", "TRUE", "true ", "1", "yes", "", "truest"})
        EXPECT_FALSE(IsTrueString(GString(text))) << text;
}

}  // namespace
