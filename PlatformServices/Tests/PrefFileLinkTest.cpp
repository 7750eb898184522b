// Preference files saved through symbolic links: both file-backed modules
// replace the file at the end of the links, so that the links stay links,
// and refuse a link that leads nowhere or back to itself.
#include <functional>
#include <memory>

#include "PrefSharedFileTestSupport.h"

namespace {

using PrefFileLink = PrefSharedFileTest;

const char cWhole[] = "#BEGINPREFS\r\n\"A\"\r\n#BEGINDICT\r\n\"a\" \"old\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";
// Read only up to the value without its closing quote.
const char cDamaged[] =
    "#BEGINPREFS\r\n\"G\"\r\n#BEGINDICT\r\n\"k\" \"v\r\n#ENDDICT\r\n"
    "\"A\"\r\n#BEGINDICT\r\n\"a\" \"old\"\r\n#ENDDICT\r\n#ENDPREFS\r\n";

// Below C:/ (the sandbox's drive): a link and what it leads to.
struct Link {
    const char* at;
    std::string leadsTo;  // relative to the link's folder, or absolute
};

}  // namespace

TEST_F(PrefFileLink, ASaveThroughLinksReplacesTheFileAtTheirEndAndTheLinksStay)
{
    const std::string elsewhere = CPosix("elsewhere");
    const struct {
        const char* name;
        std::vector<Link> links;  // the first one is the preference file's path
        std::string target;       // below C:/, where the links end
    } cases[] = {
        {"a link beside", {{"prefs/user.uprefs", "real.uprefs"}}, "prefs/real.uprefs"},
        {"a link into another folder", {{"prefs/user.uprefs", elsewhere + "/user.uprefs"}}, "elsewhere/user.uprefs"},
        {"a chain of two links",
         {{"prefs/user.uprefs", "middle.uprefs"}, {"prefs/middle.uprefs", "../elsewhere/real.uprefs"}},
         "elsewhere/real.uprefs"},
    };
    for (const auto& module : PrefFileModules())
        for (const auto& c : cases)
            for (const bool damaged : {false, true}) {
                SCOPED_TRACE(std::string(module.name) + ", " + c.name + (damaged ? ", damaged" : ""));
                std::filesystem::remove_all(CPosix("prefs"));
                std::filesystem::remove_all(elsewhere);
                std::filesystem::create_directories(CPosix("prefs"));
                WriteText(c.target, damaged ? cDamaged : cWhole);
                for (const Link& link : c.links)
                    std::filesystem::create_symlink(link.leadsTo, CPosix(link.at));

                const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
                prefs->Set(GBuffer("G"), GBuffer("k"), GString("new"));
                prefs->FlushPrefs();
                EXPECT_FALSE(prefs->IsDirty());

                for (const Link& link : c.links) {
                    EXPECT_TRUE(std::filesystem::is_symlink(CPosix(link.at))) << link.at;
                    if (std::filesystem::is_symlink(CPosix(link.at))) {
                        EXPECT_EQ(std::filesystem::read_symlink(CPosix(link.at)).string(), link.leadsTo);
                    }
                }
                const PrefContents saved =
                    damaged ? PrefContents{{"G", {{"k", u"new"}}}}
                            : PrefContents{{"A", {{"a", u"old"}}}, {"G", {{"k", u"new"}}}};
                EXPECT_EQ(ContentsOf(GPrefFileModule(CPath(c.target), nullptr)), saved);
                // The copy of a damaged file lies beside the file itself.
                EXPECT_EQ(Exists(c.target + ".damaged"), damaged);
                if (damaged) {
                    EXPECT_EQ(ReadText(c.target + ".damaged"), cDamaged);
                }
                EXPECT_FALSE(
                    std::filesystem::exists(std::filesystem::symlink_status(CPosix("prefs/user.uprefs.damaged"))));
                const std::string targetFolder = CPosix(c.target.substr(0, c.target.rfind('/')));
                const std::string targetLeaf = c.target.substr(c.target.rfind('/') + 1);
                EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
                EXPECT_EQ(TemporariesBeside(targetFolder, targetLeaf), std::vector<std::string>{});
                EXPECT_EQ(TemporariesBeside(targetFolder, targetLeaf + ".damaged"), std::vector<std::string>{});
            }
}

// A link that cannot be followed fails the save with the error an open of it
// meets; nothing is written, the link stays, and the module keeps its
// changes for a later save.
TEST_F(PrefFileLink, ALinkThatLeadsNowhereOrBackToItselfFailsTheSave)
{
    const struct {
        const char* name;
        std::vector<Link> links;
        int32_t error;
    } cases[] = {
        {"a link to a missing file", {{"prefs/user.uprefs", "missing.uprefs"}}, ERROR_FILE_NOT_FOUND},
        {"a chain that ends at a missing file",
         {{"prefs/user.uprefs", "middle.uprefs"}, {"prefs/middle.uprefs", "missing.uprefs"}},
         ERROR_FILE_NOT_FOUND},
        {"a link to itself", {{"prefs/user.uprefs", "user.uprefs"}}, ERROR_CANT_RESOLVE_FILENAME},
        {"two links to each other",
         {{"prefs/user.uprefs", "middle.uprefs"}, {"prefs/middle.uprefs", "user.uprefs"}},
         ERROR_CANT_RESOLVE_FILENAME},
    };
    for (const auto& module : PrefFileModules())
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(module.name) + ", " + c.name);
            std::filesystem::remove_all(CPosix("prefs"));
            std::filesystem::create_directories(CPosix("prefs"));
            for (const Link& link : c.links)
                std::filesystem::create_symlink(link.leadsTo, CPosix(link.at));

            const std::unique_ptr<GPrefModule> prefs = module.open(CPath("prefs/user.uprefs"));
            prefs->Set(GBuffer("G"), GBuffer("k"), GString("new"));
            EXPECT_EQ(SystemErrorOf([&] { prefs->FlushPrefs(); }), c.error);
            EXPECT_TRUE(prefs->IsDirty());

            for (const Link& link : c.links) {
                EXPECT_TRUE(std::filesystem::is_symlink(CPosix(link.at))) << link.at;
                if (std::filesystem::is_symlink(CPosix(link.at))) {
                    EXPECT_EQ(std::filesystem::read_symlink(CPosix(link.at)).string(), link.leadsTo);
                }
            }
            EXPECT_FALSE(Exists("prefs/missing.uprefs"));
            EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "user.uprefs"), std::vector<std::string>{});
            EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "missing.uprefs"), std::vector<std::string>{});
            EXPECT_EQ(TemporariesBeside(CPosix("prefs"), "middle.uprefs"), std::vector<std::string>{});
        }
}
