// The default modules and their files in the sandbox's preference folders.
#include "PreferencesTestSupport.h"

#include <fstream>
#include <iterator>

#include "GDateTime.h"
#include "GPrefFileModule.h"
#include "GPrefMemoryModule.h"
#include "GPrefSharedFileModule.h"
#include "GVariableSubstitution.h"
#include "GUTF8Encoding.h"
#include "GWinAnsiEncoding.h"

namespace {

// Helpers over the sandbox that PreferencesTest sets up. They install the default modules under a
// product name, build paths into the two preference folders and read files back as raw bytes, so
// tests can check encodings and layout without going through the store.
class FilesTest : public PreferencesTest {
protected:
    // The mask defaults to every module bit, so a test that passes only a name gets modules -2
    // through -5. A narrower mask, such as cUserPrefModule, installs only the matching module.
    static void UseDefaults(const char* name, GPreferences::PrefDefaultModule flags = GPreferences::cAllPrefModules)
    {
        GPreferences::SetDefaultModules(GString(name), flags);
    }
    // The maker's preference folders: 35 for the user, 33 for all users.
    static GPathName UserFile(const char* leaf) { return GFileSystem::GetSpecialPath(35) / GPathName(leaf); }
    static GPathName AllUsersFile(const char* leaf) { return GFileSystem::GetSpecialPath(33) / GPathName(leaf); }

    static bool FileThere(const GPathName& path) { return Exists(Portable8(path)); }
    static std::string Bytes(const GPathName& path)
    {
        // The file is opened in binary so that the byte-order mark and CR LF pairs reach the test
        // unchanged. A missing file reads as an empty string, so a later substr(0, 2) compares ""
        // rather than failing to open.
        std::ifstream in(Posix(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // ASCII text as UTF-16 little-endian bytes.
    static std::string Wide(const std::string& ascii)
    {
        // Each character gets a zero high byte, so "#B" becomes 23 00 42 00. This matches UTF-16
        // little-endian only for ASCII input, since a byte above 0x7F would not become its own
        // code unit.
        std::string bytes;
        for (char c : ascii)
            bytes += std::string{c, '\0'};
        return bytes;
    }
};

// Checks that each id maps to a module kind: -2 is a shared file module, -3 and -4 are file
// modules and -5 is a memory module. It also checks that the file names are the product name plus
// .uprefs in the user folder and .sprefs in the all-users folder.
TEST_F(FilesTest, DefaultModulesAreTheKindsAndFilesOfTheirIds)
{
    UseDefaults("TestApp");
    auto* user = dynamic_cast<GPrefFileModule*>(GPreferences::GetPrefModule(-3));
    auto* allUsers = dynamic_cast<GPrefFileModule*>(GPreferences::GetPrefModule(-4));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(allUsers, nullptr);
    EXPECT_NE(dynamic_cast<GPrefSharedFileModule*>(GPreferences::GetPrefModule(-2)), nullptr);
    EXPECT_NE(dynamic_cast<GPrefMemoryModule*>(GPreferences::GetPrefModule(-5)), nullptr);
    EXPECT_TRUE(user->GetPathName() == UserFile("TestApp.uprefs"));
    EXPECT_TRUE(allUsers->GetPathName() == AllUsersFile("TestApp.sprefs"));
    EXPECT_NE(Portable8(user->GetPathName()).find("/Quorvel Prefs Folder/TestApp.uprefs"), std::string::npos);
    // The two folders differ, so a user file and an all-users file with the same leaf never
    // collide.
    EXPECT_NE(UserFile("x").GetBranch(), AllUsersFile("x").GetBranch());
}

// Each row pairs a mask with the ids it should produce. Bit 1 gives -5, 2 gives -4, 4 gives -3 and
// 8 gives -2. So 4 | 1 = 5 gives -3 and -5, and 0 gives no module at all.
TEST_F(FilesTest, OnlyTheModulesOfTheSetBitsAreMade)
{
    const struct {
        int flags;
        bool shared, user, allUsers, memory;
    } cases[] = {
        {1, false, false, false, true},
        {2, false, false, true, false},
        {4, false, true, false, false},
        {8, true, false, false, false},
        {4 | 1, false, true, false, true},
        {0, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // Initialize and Finalize around every row start each mask from an empty table, so a
        // module left from the previous row cannot make a row pass.
        GPreferences::Initialize();
        UseDefaults("TestApp", GPreferences::PrefDefaultModule(c.flags));
        EXPECT_EQ(GPreferences::GetPrefModule(-2) != nullptr, c.shared);
        EXPECT_EQ(GPreferences::GetPrefModule(-3) != nullptr, c.user);
        EXPECT_EQ(GPreferences::GetPrefModule(-4) != nullptr, c.allUsers);
        EXPECT_EQ(GPreferences::GetPrefModule(-5) != nullptr, c.memory);
        GPreferences::Finalize();
    }
}

TEST_F(FilesTest, NothingIsWrittenUntilAValueChanges)
{
    // Loading the defaults and flushing creates no file. Only a changed value makes its module
    // dirty, and only that module writes.
    UseDefaults("TestApp");
    GPreferences::FlushPrefs();
    EXPECT_FALSE(FileThere(UserFile("TestApp.uprefs")));
    EXPECT_FALSE(FileThere(AllUsersFile("TestApp.sprefs")));
    EXPECT_FALSE(FileThere(UserFile("Quorvel.uprefs")));

    GPreferences::Set(-3, "General", "Unit", "mm");
    GPreferences::FlushPrefs();
    const std::string written = Bytes(UserFile("TestApp.uprefs"));
    // FF FE is the UTF-16 little-endian byte-order mark.
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE") << "the default encoding is UTF-16";
    // The markers are searched in their UTF-16 form because the file holds two bytes per ASCII
    // character.
    EXPECT_NE(written.find(Wide("#BEGINPREFS\r\n")), std::string::npos);
    EXPECT_NE(written.find(Wide("\"Unit\" \"mm\"")), std::string::npos);
    EXPECT_FALSE(FileThere(AllUsersFile("TestApp.sprefs")));
    EXPECT_FALSE(FileThere(UserFile("Quorvel.uprefs")));

    // Clean again: neither a flush nor the shut-down writes the file anew.
    ASSERT_TRUE(GFileSystem::RemoveFile(UserFile("TestApp.uprefs")));
    GPreferences::FlushPrefs();
    EXPECT_FALSE(FileThere(UserFile("TestApp.uprefs")));
    GPreferences::Finalize();
    EXPECT_FALSE(FileThere(UserFile("TestApp.uprefs")));
}

// Stores the temporary folder as a token.
class TempToken : public GVariableSubstitution {
public:
    // On write, the temp folder's cross-platform text in a value is replaced with %Temp%. On read,
    // the token is turned back into the folder, so a path under the temp folder is stored relative
    // to the token.
    explicit TempToken(const GPathName& temp) : mFolder(temp.GetCrossPlatformString()), mToken("%Temp%") {}
    void ToVariables(GString& text) override { text.Replace(0, mFolder, mToken); }
    void FromVariables(GString& text) override { text.Replace(0, mToken, mFolder); }
    // Only path values pass through this substitution; a plain string containing the folder text
    // is stored as given.
    bool WillProcessStringTypes(StringType type) override { return type == kPathNameString; }

private:
    GString mFolder;
    GString mToken;
};

// Writes one value of each type and finalizes to force the file out. It then checks the text form
// on disk and reloads into a fresh store to compare the values.
TEST_F(FilesTest, TypedValuesSurviveTheFile)
{
    const GPathName temp = GFileSystem::GetSpecialPath(-2);
    const GPathName job = temp / GPathName("job/out.pdf");
    // Traced against the expectation below: 5, 3, 2015 gives 20150305; 14, 3, 9 gives 140309; and
    // -1, 5, 30 appears as -05'30'.
    const GDateTime date(5, 3, 2015, 14, 3, 9, -1, 5, 30);
    const GString secret = UnicodeString(u"s\u00E9cr\u00E8t \u65E5");

    // The substitution is added before the modules load, so reading passes paths through it too.
    // The reload below adds a new one because Finalize deletes substitutors.
    GPreferences::AddVariableSubstitution(GAutoPtr<GVariableSubstitution, GDeletePtr>(new TempToken(temp)));
    UseDefaults("TestApp", GPreferences::cUserPrefModule);
    GPreferences::Set(-3, "v", "long", int32_t(-123456));
    GPreferences::Set(-3, "v", "true", true);
    GPreferences::Set(-3, "v", "false", false);
    GPreferences::Set(-3, "v", "double", 0.1234567);
    GPreferences::Set(-3, "v", "date", date);
    GPreferences::Set(-3, "v", "path", job);
    GPreferences::SetScramble(-3, "v", "secret", secret);
    GPreferences::SetScramble(-3, "v", "pin", int32_t(4711));
    GPreferences::Finalize();

    const std::string file = Bytes(UserFile("TestApp.uprefs"));
    EXPECT_NE(file.find(Wide("\"path\" \"%Temp%/job/out.pdf\"")), std::string::npos);
    EXPECT_NE(file.find(Wide("\"date\" \"D:20150305140309-05'30'\"")), std::string::npos);
    EXPECT_NE(file.find(Wide("\"true\" \"true\"")), std::string::npos);
    // A scrambled value must not appear in plain text, so neither the UTF-16 form of 4711 nor
    // anything else readable is expected.
    EXPECT_EQ(file.find(Wide("4711")), std::string::npos) << "scrambled";

    GPreferences::Initialize();
    GPreferences::AddVariableSubstitution(GAutoPtr<GVariableSubstitution, GDeletePtr>(new TempToken(temp)));
    UseDefaults("TestApp", GPreferences::cUserPrefModule);
    // Only -3 is installed, so the id-less reads all come from the reloaded user file.
    EXPECT_EQ(GPreferences::GetInt32("v", "long"), -123456);
    EXPECT_TRUE(GPreferences::GetBool("v", "true"));
    EXPECT_FALSE(GPreferences::GetBool("v", "false"));
    // A false bool is still a stored key; Has tells it apart from a missing one.
    EXPECT_TRUE(GPreferences::Has("v", "false"));
    EXPECT_EQ(GPreferences::GetReal("v", "double"), 0.1234567);
    EXPECT_TRUE(GPreferences::GetDateTime("v", "date") == date);
    EXPECT_TRUE(GPreferences::GetPathName("v", "path") == job);
    EXPECT_TRUE(GPreferences::GetUnscramble("v", "secret") == secret);
    EXPECT_EQ(GPreferences::GetUnscrambleInt32("v", "pin"), 4711);
    // Reading the file back leaves every module clean.
    EXPECT_FALSE(GPreferences::IsDirty());
}

TEST_F(FilesTest, SharedGroupsLiveInTheFileOfAllProducts)
{
    // Sharing a group in FirstApp sends its values to the shared file of all products. FirstApp's
    // own file keeps only the flag, "Recent" "true", and no copy of Folder.
    UseDefaults("FirstApp");
    GPreferences::SetPrefSharing(-3, "Recent", true);
    GPreferences::Set(-3, "Recent", "Folder", "C:/work");
    GPreferences::Set(-3, "Own", "Key", "first");
    GPreferences::Finalize();

    const std::string shared = Bytes(UserFile("Quorvel.uprefs"));
    EXPECT_EQ(shared.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(shared.find(Wide("\"Folder\" \"C:/work\"")), std::string::npos);
    const std::string first = Bytes(UserFile("FirstApp.uprefs"));
    EXPECT_NE(first.find(Wide("\"Recent\" \"true\"")), std::string::npos);
    EXPECT_EQ(first.find(Wide("\"Folder\"")), std::string::npos);

    // A second product sees the group once it shares it too.
    GPreferences::Initialize();
    // SecondApp gets the same shared module but lacks the flag, so Recent first reads as unshared
    // and empty. Once SecondApp shares it, reads route to the shared module and see C:/work, while
    // FirstApp's Own group stays out of reach.
    UseDefaults("SecondApp");
    EXPECT_TRUE(GPreferences::Get("Recent", "Folder").IsEmpty());
    GPreferences::SetPrefSharing(-3, "Recent", true);
    EXPECT_EQ(Text(GPreferences::Get("Recent", "Folder")), "C:/work");
    EXPECT_TRUE(GPreferences::Get("Own", "Key").IsEmpty());
}

TEST_F(FilesTest, TheDefaultEncodingIsTheFilesEncoding)
{
    // The encoding is set before UseDefaults, so the modules made there take it. WinAnsi writes
    // "#BEGINPREFS" with no byte-order mark, and é as the single byte E9.
    GPreferences::SetEncoding(GWinAnsiEncoding::GetInstance());
    UseDefaults("TestApp", GPreferences::cUserPrefModule | GPreferences::cAllUsersPrefModule);
    GPreferences::Set(-3, "g", "k", UnicodeString(u"caf\u00E9"));
    GPreferences::Set(-4, "g", "k", UnicodeString(u"caf\u00E9"));
    GPreferences::FlushPrefs();
    EXPECT_EQ(Bytes(UserFile("TestApp.uprefs")).substr(0, 11), "#BEGINPREFS");
    EXPECT_NE(Bytes(UserFile("TestApp.uprefs")).find("\"caf\xE9\""), std::string::npos);

    // A later change of the default reaches the installed modules.
    GPreferences::SetEncoding(GUnicodeEncoding::GetInstance());
    GPreferences::Set(-4, "g", "k", UnicodeString(u"caf\u00E8"));
    GPreferences::FlushPrefs();
    EXPECT_EQ(Bytes(AllUsersFile("TestApp.sprefs")).substr(0, 2), "\xFF\xFE");
}


// The encoding set for the store reaches the installed shared module: what
// it writes there in UTF-8 a module of the next start reads back unchanged,
// in whichever encoding it writes itself.
TEST_F(FilesTest, SharedValuesWrittenInUtf8ComeBackUnchanged)
{
    // The value mixes an accented letter, a character beyond 16 bits, a CJK character, quotes and
    // backslashes: the cases an encoding or quoting step could alter.
    const GString value = UnicodeString(u"caf\u00E9 \U0001F600 \u4E2D \"q\" C:\\dir\\");
    UseDefaults("FirstApp", GPreferences::cSharedPrefModule);
    // The encoding is set after the shared module exists, so this write reaches it in UTF-8.
    GPreferences::SetEncoding(GUTF8Encoding::GetInstance());
    GPreferences::Set(-2, "Shared", "Key", value);
    GPreferences::FlushPrefs();
    GPreferences::Finalize();

    // Each pass reads the file in one encoding, then writes it again in that encoding; the last
    // pass leaves the file in UTF-16.
    for (const GEncoding* encoding : {static_cast<const GEncoding*>(GUTF8Encoding::GetInstance()),
                                      static_cast<const GEncoding*>(GUnicodeEncoding::GetInstance())}) {
        SCOPED_TRACE(TextOf(encoding->GetASCIIDescription()));
        GPreferences::Initialize();
        UseDefaults("SecondApp", GPreferences::cSharedPrefModule);
        GPreferences::SetEncoding(encoding);
        // Refresh rereads the shared file under the encoding just set.
        GPreferences::Refresh();
        EXPECT_EQ(UnitsOf(GPreferences::Get(-2, "Shared", "Key")), UnitsOf(value));
        // What was read is saved again.
        GPreferences::Set(-2, "Shared", "Other", GString("x"));
        GPreferences::FlushPrefs();
        GPreferences::Finalize();
    }
    GPreferences::Initialize();
    UseDefaults("ThirdApp", GPreferences::cSharedPrefModule);
    // ThirdApp reads, with the default encoding, the file the UTF-16 pass left, and must still get
    // the original code units.
    EXPECT_EQ(UnitsOf(GPreferences::Get(-2, "Shared", "Key")), UnitsOf(value));
}

}  // namespace
