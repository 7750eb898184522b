// Saves over a preference file that was read only in part: both file-backed
// modules keep the damaged file whole beside the one they write.
#include <functional>
#include <memory>

#include "PrefSharedFileTestSupport.h"
#include "TestLimits.h"

namespace {

using PrefFileDamage = PrefSharedFileTest;

// Two groups, A and G, with CRLF line ends; the save sets G/k, so a whole read keeps A beside it.
const char cGroups[] =
    "#BEGINPREFS\r\n"
    "\"A\"\r\n#BEGINDICT\r\n\"a\" \"keep-me\"\r\n#ENDDICT\r\n"
    "\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\"\r\n#ENDDICT\r\n"
    "#ENDPREFS\r\n";

const struct {
    const char* name;
    std::string bytes;
    bool damaged;
    // When damaged, only what was read before the damage survives the save, so A is lost from the
    // file and lives only in the kept copy.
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

// What stood at the copy's name before the save.
enum class OlderCopy { None, File, LinkToTheFile, Folder };

// For example, the suffix ".2" names the second copy and "/inside" a file within a folder of the
// copy's name.
std::string Damaged(const std::string& suffix = std::string())
{
    return "prefs/user.uprefs.damaged" + suffix;
}

}  // namespace

TEST_F(PrefFileDamage, ADamagedFileIsKeptWholeBesideTheSavedOne)
{
    for (const auto& module : PrefFileModules())
        for (const auto& file : cFiles)
            for (const OlderCopy older :
                 {OlderCopy::None, OlderCopy::File, OlderCopy::LinkToTheFile, OlderCopy::Folder}) {
                SCOPED_TRACE(std::string(module.name) + ", " + file.name + ", older copy " +
                             std::to_string(int(older)));
                // Each case starts from an empty folder so that no copy from an earlier case is
                // counted.
                std::filesystem::remove_all(CPosix("prefs"));
                // In the "one byte of the begin word" case, index 10 is the final 'S' of
                // "#BEGINPREFS", so the file begins "#BEGINPREFX".
                WriteText("prefs/user.uprefs", file.bytes);
                if (older == OlderCopy::File)
                    WriteText(Damaged(), "older copy");
                if (older == OlderCopy::LinkToTheFile)
                    std::filesystem::create_symlink("user.uprefs", CPosix(Damaged()));
                if (older == OlderCopy::Folder)
                    WriteText(Damaged("/inside"), "x");

                const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
                prefs->Set(GBuffer("G"), GBuffer("k"), GString("w"));
                prefs->FlushPrefs();
                EXPECT_FALSE(prefs->IsDirty());
                // A fresh module, separate from the one that saved, reads the file back from disk.
                EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("prefs/user.uprefs"), nullptr)), file.saved);

                // Whatever stood at the copy's name stays as it was; the copy
                // takes the next free name.
                const std::string copy = CPosix(Damaged());
                EXPECT_EQ(std::filesystem::is_symlink(copy), older == OlderCopy::LinkToTheFile);
                // symlink_status does not follow a link, so a link at that name counts as
                // existing.
                EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(copy)),
                          older != OlderCopy::None || file.damaged);
                if (older == OlderCopy::File) {
                    EXPECT_EQ(ReadText(Damaged()), "older copy");
                }
                if (older == OlderCopy::Folder) {
                    EXPECT_EQ(ReadText(Damaged("/inside")), "x");
                }
                // The copy takes the first free name: the plain one when nothing stood there,
                // otherwise ".2".
                const std::string madeCopy = older == OlderCopy::None ? Damaged() : Damaged(".2");
                EXPECT_EQ(Exists(madeCopy), file.damaged);
                if (file.damaged) {
                    EXPECT_FALSE(std::filesystem::is_symlink(CPosix(madeCopy)));
                    EXPECT_EQ(ReadText(madeCopy), file.bytes);
                }
                EXPECT_FALSE(Exists(Damaged(".3")));
                // A second save finds a whole file and makes no copy.
                prefs->Set(GBuffer("G"), GBuffer("k"), GString("again"));
                // The copy is read before the second save so that the test can show that save left
                // it untouched.
                const std::string copyBefore = file.damaged ? ReadText(madeCopy) : std::string();
                prefs->FlushPrefs();
                if (file.damaged) {
                    EXPECT_EQ(ReadText(madeCopy), copyBefore);
                }
                EXPECT_FALSE(Exists(Damaged(".3")));
                EXPECT_FALSE(Exists(older == OlderCopy::None ? Damaged(".2") : Damaged(".3")));
                // No temporary file from either save is left beside the file or the copy.
                EXPECT_FALSE(Exists("prefs/user.uprefs.tmp"));
                EXPECT_FALSE(Exists("prefs/user.uprefs.damaged.tmp"));
                EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
                EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs.damaged"), std::vector<std::string>{});
            }
}

// A file damaged and saved, then damaged again and saved again: each save
// keeps its own copy, so what only the first copy held is never lost.
TEST_F(PrefFileDamage, AKeptCopyNeverReplacesAnEarlierOne)
{
    // The missing closing quote in G stops the read before group A, whose value differs in each
    // round.
    auto damagedFile = [](const std::string& value) {
        return "#BEGINPREFS\r\n"
               "\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\r\n#ENDDICT\r\n"
               "\"A\"\r\n#BEGINDICT\r\n\"a\" \"" + value + "\"\r\n#ENDDICT\r\n"
               "#ENDPREFS\r\n";
    };
    const char* const values[] = {"FIRST-ONLY-COPY", "SECOND-ONLY-COPY", "THIRD-ONLY-COPY"};
    for (const auto& module : PrefFileModules()) {
        SCOPED_TRACE(module.name);
        std::filesystem::remove_all(CPosix("prefs"));
        for (const char* value : values) {
            WriteText("prefs/user.uprefs", damagedFile(value));
            const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
            prefs->Set(GBuffer("G"), GBuffer("k"), GString("w"));
            prefs->FlushPrefs();
            EXPECT_FALSE(prefs->IsDirty());
        }
        // Each save makes its copy at the next free name, so the three rounds give the plain name,
        // ".2" and ".3", in order.
        EXPECT_EQ(ReadText(Damaged()), damagedFile(values[0]));
        EXPECT_EQ(ReadText(Damaged(".2")), damagedFile(values[1]));
        EXPECT_EQ(ReadText(Damaged(".3")), damagedFile(values[2]));
        EXPECT_FALSE(Exists(Damaged(".4")));
        EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("prefs/user.uprefs"), nullptr)),
                  (PrefContents{{"G", {{"k", u"w"}}}}));
        EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs.damaged"), std::vector<std::string>{});
    }
}

// The copy runs out of room where the saved text, shorter, would not: the
// save fails, and leaves the file and an earlier copy as they were.
TEST_F(PrefFileDamage, ACopyThatCannotBeMadeFailsTheSaveAndLeavesTheFileAsItWas)
{
    // The broken begin word means nothing is read, and the 16384 extra bytes make the copy far
    // larger than the short saved text.
    const std::string damaged = std::string(cGroups).replace(10, 1, "X") + std::string(16384, '#');
    for (const auto& module : PrefFileModules())
        for (const bool earlierCopy : {false, true}) {
            SCOPED_TRACE(std::string(module.name) + (earlierCopy ? ", an earlier copy" : ""));
            std::filesystem::remove_all(CPosix("prefs"));
            WriteText("prefs/user.uprefs", damaged);
            if (earlierCopy)
                WriteText(Damaged(), "earlier");

            const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
            prefs->Set(GBuffer("G"), GBuffer("k"), GString("w"));
            {
                // The limit holds only inside this block, so 4096 bytes lets the saved text fit
                // but not the copy.
                const FileSizeLimit limit(4096);
                EXPECT_EQ(SystemErrorOf([&] { prefs->FlushPrefs(); }), ERROR_DISK_FULL);
            }
            // The failed save keeps the change pending.
            EXPECT_TRUE(prefs->IsDirty());
            EXPECT_EQ(ReadText("prefs/user.uprefs"), damaged);
            EXPECT_EQ(Exists(Damaged()), earlierCopy);
            if (earlierCopy) {
                EXPECT_EQ(ReadText(Damaged()), "earlier");
            }
            EXPECT_FALSE(Exists(Damaged(".2")));
            EXPECT_FALSE(Exists("prefs/user.uprefs.tmp"));
            EXPECT_FALSE(Exists("prefs/user.uprefs.damaged.tmp"));
            EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
            EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs.damaged"), std::vector<std::string>{});

            // Without the limit, the retry succeeds and makes the copy at the next free name.
            prefs->FlushPrefs();
            EXPECT_EQ(ReadText(earlierCopy ? Damaged(".2") : Damaged()), damaged);
            EXPECT_EQ(ContentsOf(GPrefFileModule(CPath("prefs/user.uprefs"), nullptr)),
                      (PrefContents{{"G", {{"k", u"w"}}}}));
        }
}
