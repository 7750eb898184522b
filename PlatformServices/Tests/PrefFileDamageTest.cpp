// Saves over a preference file that was read only in part: both file-backed
// modules keep the damaged file whole beside the one they write.
#include <functional>
#include <memory>

#include "GPrefFileModule.h"
#include "PrefSharedFileTestSupport.h"

namespace {

using PrefFileDamage = PrefSharedFileTest;

const char cGroups[] =
    "#BEGINPREFS\r\n"
    "\"A\"\r\n#BEGINDICT\r\n\"a\" \"keep-me\"\r\n#ENDDICT\r\n"
    "\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n"
    "#ENDPREFS\r\n";

const struct {
    const char* name;
    std::string bytes;
    bool damaged;
    PrefContents saved;  // the file after G/k is set to "w" and saved
} cFiles[] = {
    {"a whole file", cGroups, false, {{"A", {{"a", u"keep-me"}}}, {"G", {{"k", u"w"}}}}},
    {"an empty file", "", false, {{"G", {{"k", u"w"}}}}},
    {"one byte of the begin word", std::string(cGroups).replace(10, 1, "X"), true, {{"G", {{"k", u"w"}}}}},
    {"a value without its closing quote in a group before A",
     "#BEGINPREFS\r\n"
     "\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\r\n#ENDDICT\r\n"
     "\"A\"\r\n#BEGINDICT\r\n\"a\" \"keep-me\"\r\n#ENDDICT\r\n"
     "#ENDPREFS\r\n",
     true,
     {{"G", {{"k", u"w"}}}}},
};

const struct {
    const char* name;
    std::function<std::unique_ptr<GPrefModule>(const GPathName&)> open;
} cModules[] = {
    {"file module",
     [](const GPathName& path) { return std::make_unique<GPrefFileModule>(path, GUTF8Encoding::GetInstance()); }},
    {"shared file module",
     [](const GPathName& path) {
         return std::make_unique<GPrefSharedFileModule>(path, GUnicodeEncoding::GetInstance());
     }},
};

// What stood at the copy's name before the save.
enum class OlderCopy { None, File, LinkToTheFile };

}  // namespace

TEST_F(PrefFileDamage, ADamagedFileIsKeptWholeBesideTheSavedOne)
{
    for (const auto& module : cModules)
        for (const auto& file : cFiles)
            for (const OlderCopy older : {OlderCopy::None, OlderCopy::File, OlderCopy::LinkToTheFile}) {
                SCOPED_TRACE(std::string(module.name) + ", " + file.name + ", older copy " +
                             std::to_string(int(older)));
                std::filesystem::remove_all(CPosix("prefs"));
                WriteText("prefs/user.uprefs", file.bytes);
                if (older == OlderCopy::File)
                    WriteText("prefs/user.uprefs.damaged", "older copy");
                if (older == OlderCopy::LinkToTheFile)
                    std::filesystem::create_symlink("user.uprefs", CPosix("prefs/user.uprefs.damaged"));

                const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
                prefs->Set(GBuffer("G"), GBuffer("k"), GString("w"));
                prefs->FlushPrefs();
                EXPECT_FALSE(prefs->IsDirty());
                EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("prefs/user.uprefs"), nullptr)), file.saved);

                const std::string copy = CPosix("prefs/user.uprefs.damaged");
                if (file.damaged) {
                    EXPECT_FALSE(std::filesystem::is_symlink(copy));
                    EXPECT_EQ(ReadText("prefs/user.uprefs.damaged"), file.bytes);
                } else if (older == OlderCopy::File) {
                    EXPECT_EQ(ReadText("prefs/user.uprefs.damaged"), "older copy");
                } else {
                    EXPECT_EQ(std::filesystem::is_symlink(copy), older == OlderCopy::LinkToTheFile);
                    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(copy)),
                              older == OlderCopy::LinkToTheFile);
                }
                // A second save finds a whole file and leaves the copy alone.
                prefs->Set(GBuffer("G"), GBuffer("k"), GString("again"));
                const std::string copyBefore = ReadText("prefs/user.uprefs.damaged");
                prefs->FlushPrefs();
                if (file.damaged) {
                    EXPECT_EQ(ReadText("prefs/user.uprefs.damaged"), copyBefore);
                }
                EXPECT_FALSE(Exists("prefs/user.uprefs.tmp"));
                EXPECT_FALSE(Exists("prefs/user.uprefs.damaged.tmp"));
                EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
                EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs.damaged"), std::vector<std::string>{});
            }
}

TEST_F(PrefFileDamage, ACopyThatCannotBeMadeFailsTheSaveAndLeavesTheFileAsItWas)
{
    const std::string damaged = std::string(cGroups).replace(10, 1, "X");
    for (const auto& module : cModules) {
        SCOPED_TRACE(module.name);
        std::filesystem::remove_all(CPosix("prefs"));
        WriteText("prefs/user.uprefs", damaged);
        // A folder that is not empty can never be replaced by a file.
        WriteText("prefs/user.uprefs.damaged/inside", "x");

        const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
        prefs->Set(GBuffer("G"), GBuffer("k"), GString("w"));
        EXPECT_NE(SystemErrorOf([&] { prefs->FlushPrefs(); }), 0);
        EXPECT_TRUE(prefs->IsDirty());
        EXPECT_EQ(ReadText("prefs/user.uprefs"), damaged);
        EXPECT_FALSE(Exists("prefs/user.uprefs.tmp"));
        EXPECT_FALSE(Exists("prefs/user.uprefs.damaged.tmp"));
        EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
        EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs.damaged"), std::vector<std::string>{});

        std::filesystem::remove_all(CPosix("prefs/user.uprefs.damaged"));
        prefs->FlushPrefs();
        EXPECT_EQ(ReadText("prefs/user.uprefs.damaged"), damaged);
        EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("prefs/user.uprefs"), nullptr)),
                  (PrefContents{{"G", {{"k", u"w"}}}}));
    }
}
