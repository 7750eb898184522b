// Stored paths with the framework's folder tokens.
#include "PreferencesTestSupport.h"

#include "GVariableSubstitutionImp.h"

namespace {

class TokensTest : public PreferencesTest {
protected:
    // After the base setup, installs a recording module for level -3, so Stored can read the raw
    // text that GPreferences::Set(-3, ...) wrote.
    void SetUp() override
    {
        PreferencesTest::SetUp();
        mUser = Install(-3);
    }
    // Registers a GVariableSubstitutionImp built with the given folder flags, and hands ownership
    // to the preferences through the GAutoPtr.
    static void AddTokens(int32_t flags)
    {
        GPreferences::AddVariableSubstitution(
            GAutoPtr<GVariableSubstitution, GDeletePtr>(new GVariableSubstitutionImp(flags)));
    }
    std::string Stored(const char* key) const { return Text(mUser->Get("g", key)); }

    RecordingModule* mUser = nullptr;
};

TEST_F(TokensTest, FoldersOfTheMachineAreStoredAsTokens)
{
    AddTokens(GVariableSubstitutionImp::kAllPathNameTypes);
    // Builds paths under two special folders. With all flags set, both folder prefixes become
    // tokens when stored and are expanded again when read, so the path read back equals the one
    // written.
    const GPathName temp = GFileSystem::GetSpecialPath(-2) / GPathName("job/out.pdf");
    const GPathName user = GFileSystem::GetSpecialPath(-4) / GPathName("Quorvel/a.prefs");
    GPreferences::Set(-3, "g", "temp", temp);
    GPreferences::Set(-3, "g", "user", user);
    EXPECT_EQ(Stored("temp"), "%SystemGlobalTemp%/job/out.pdf");
    EXPECT_EQ(Stored("user"), "%QuorvelUserPreferences%/Quorvel/a.prefs");
    EXPECT_TRUE(GPreferences::GetPathName("g", "temp") == temp);
    EXPECT_TRUE(GPreferences::GetPathName("g", "user") == user);
}

TEST_F(TokensTest, OnlyTheFoldersOfTheFlagsAreReplaced)
{
    // Only the temp-folder flag is set, so a path under the folder from GetSpecialPath(-4) is
    // stored in its plain portable form.
    AddTokens(GVariableSubstitutionImp::kSystemGlobalTemp);
    const GPathName user = GFileSystem::GetSpecialPath(-4) / GPathName("a.prefs");
    GPreferences::Set(-3, "g", "user", user);
    EXPECT_EQ(Stored("user"), Portable8(user));
    EXPECT_TRUE(GPreferences::GetPathName("g", "user") == user);
}

}  // namespace
