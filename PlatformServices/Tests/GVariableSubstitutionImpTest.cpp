// Folder tokens in stored path texts: the four special folders, their order,
// the flags and the kinds of text handled.
#include <string>

#include "GVariableSubstitutionImp.h"
#include "VariableTestSupport.h"

namespace {

using VariableSubstitution = VariableTest;

const std::string cRoaming = "C:/Users/tester/AppData/Roaming";
const std::string cTemp = "C:/Users/tester/AppData/Local/Temp";

std::string To(GVariableSubstitution& substitution, const std::string& text)
{
    GString value(text.c_str());
    substitution.ToVariables(value);
    return Utf8Text(value);
}

std::string From(GVariableSubstitution& substitution, const std::string& text)
{
    GString value(text.c_str());
    substitution.FromVariables(value);
    return Utf8Text(value);
}

TEST_F(VariableSubstitution, TheTokens)
{
    EXPECT_EQ(Text(GVariableSubstitutionImp::cBuffer_QuorvelGlobalPreferences), "%QuorvelGlobalPreferences%");
    EXPECT_EQ(Text(GVariableSubstitutionImp::cBuffer_QuorvelUserPreferences), "%QuorvelUserPreferences%");
    EXPECT_EQ(Text(GVariableSubstitutionImp::cBuffer_SystemGlobalTemp), "%SystemGlobalTemp%");
    EXPECT_EQ(Text(GVariableSubstitutionImp::cBuffer_QuorvelResourceFolder), "%QuorvelResourceFolder%");
}

TEST_F(VariableSubstitution, AUserPreferencePathBecomesATokenAndBack)
{
    GVariableSubstitutionImp substitution(GVariableSubstitutionImp::kUserPreferences);
    const std::string path = cRoaming + "/Quorvel Prefs Folder/App.uprefs";
    const std::string stored = To(substitution, path);
    EXPECT_EQ(stored, "%QuorvelUserPreferences%/Quorvel Prefs Folder/App.uprefs");
    EXPECT_EQ(From(substitution, stored), path);
    // The path as the facade gives it.
    GPathName folder = GFileSystem::GetSpecialPath(35);
    GString text = folder.GetCrossPlatformString();
    substitution.ToVariables(text);
    EXPECT_EQ(Utf8(text), "%QuorvelUserPreferences%/Quorvel Prefs Folder");
    substitution.FromVariables(text);
    EXPECT_TRUE(GPathName(text) == folder);
}

TEST_F(VariableSubstitution, EachFlagReplacesOnlyItsFolder)
{
    const std::string resources =
        Utf8(GFileSystem::GetSpecialPath(11).GetCrossPlatformString());  // beside the test program
    ASSERT_EQ(resources.substr(resources.size() - 10), "/Resources");
    const std::string text = "C:/ProgramData/a;" + cRoaming + "/b;" + cTemp + "/c;" + resources + "/d";
    const struct {
        int32_t flags;
        std::string expected;
    } table[] = {
        {GVariableSubstitutionImp::kGlobalPreferences,
         "%QuorvelGlobalPreferences%/a;" + cRoaming + "/b;" + cTemp + "/c;" + resources + "/d"},
        {GVariableSubstitutionImp::kUserPreferences,
         "C:/ProgramData/a;%QuorvelUserPreferences%/b;" + cTemp + "/c;" + resources + "/d"},
        // The temporary folder alone leaves the application-data folders.
        {GVariableSubstitutionImp::kSystemGlobalTemp,
         "C:/ProgramData/a;" + cRoaming + "/b;%SystemGlobalTemp%/c;" + resources + "/d"},
        {GVariableSubstitutionImp::kResourceFolder,
         "C:/ProgramData/a;" + cRoaming + "/b;" + cTemp + "/c;%QuorvelResourceFolder%/d"},
        {GVariableSubstitutionImp::kAllPathNameTypes,
         "%QuorvelGlobalPreferences%/a;%QuorvelUserPreferences%/b;%SystemGlobalTemp%/c;"
         "%QuorvelResourceFolder%/d"},
        {0, text},
        {8 | 0x800 | 0x2000, text},  // bits of no folder
    };
    for (const auto& row : table) {
        GVariableSubstitutionImp substitution(row.flags);
        const std::string stored = To(substitution, text);
        EXPECT_EQ(stored, row.expected) << row.flags;
        EXPECT_EQ(From(substitution, stored), text) << row.flags;
    }
    GVariableSubstitutionImp byDefault;
    EXPECT_EQ(To(byDefault, text), table[4].expected) << "every folder by default";
}

TEST_F(VariableSubstitution, EveryOccurrenceIsReplaced)
{
    GVariableSubstitutionImp substitution;
    EXPECT_EQ(To(substitution, cTemp + "|" + cTemp + "/x|" + cTemp),
              "%SystemGlobalTemp%|%SystemGlobalTemp%/x|%SystemGlobalTemp%");
    EXPECT_EQ(From(substitution, "%SystemGlobalTemp%%SystemGlobalTemp%"), cTemp + cTemp);
    EXPECT_EQ(To(substitution, "no folder here"), "no folder here");
}

TEST_F(VariableSubstitution, FoldersAreReplacedInTheirFixedOrder)
{
    // A temporary folder inside the user's application data: the user's
    // folder is replaced first, so no temporary-folder token appears.
    GFileSystem::AddSpecialPath(-2, GPathName((cRoaming + "/Tmp").c_str()));
    GVariableSubstitutionImp all;
    EXPECT_EQ(To(all, cRoaming + "/Tmp/x"), "%QuorvelUserPreferences%/Tmp/x");
    GVariableSubstitutionImp tempOnly(GVariableSubstitutionImp::kSystemGlobalTemp);
    EXPECT_EQ(To(tempOnly, cRoaming + "/Tmp/x"), "%SystemGlobalTemp%/x");
    // Back again: the user's token first, then the temporary one.
    EXPECT_EQ(From(all, "%SystemGlobalTemp%/x"), cRoaming + "/Tmp/x");
}

TEST_F(VariableSubstitution, OnlyPathTextsAreHandled)
{
    GVariableSubstitutionImp substitution;
    EXPECT_TRUE(substitution.WillProcessStringTypes(GVariableSubstitution::kPathNameString));
    EXPECT_TRUE(substitution.WillProcessStringTypes(GVariableSubstitution::StringType(3)));
    EXPECT_FALSE(substitution.WillProcessStringTypes(GVariableSubstitution::StringType(2)));
    EXPECT_FALSE(substitution.WillProcessStringTypes(GVariableSubstitution::StringType(0)));
}

}  // namespace
