/*
 * Tests GVPTSupportLayer: its start registers the English texts 30060000 to 30060014 under enUS,
 * and it starts the core and the GPPIPCLayer with its GPPIPCManager. The tests also cover the
 * layer's nesting counts and show that a core start made by the caller outlives the layer. Further
 * tests check that GetSupportedUILanguages appends eight codes in a fixed order, and that
 * GetUILanguage maps the STANDIN_LANGUAGE tag to a supported code, or else to enUS.
 */
#include "GVPTSupportLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GBasicFrameworkCoreLayer.h"
#include "GCSPULanguages.h"
#include "GPPIPCLayer.h"
#include "GPPIPCManager.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"

namespace {

std::string Utf8Of(const GString& text)
{
    // The length is taken from the buffer, not from a terminator, so the string holds exactly the
    // encoded bytes.
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

// Same copy as Utf8Of, for a buffer that already holds bytes.
std::string TextOf(const GBuffer& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

// The texts as the plug-in's users read them.
const std::vector<std::pair<int32_t, std::string>> cEnglishTexts = {
    {30060000, "Can't acquire plug-in"},
    {30060001, "No current document"},
    {30060002, "Export as Veridoc PDF error"},
    {30060003, "Unable to automatically launch Ostrane. Launch the Ostrane manually and try again."},
    {30060004, "Unable to retrieve PDF setting: %1"},
    {30060005, "Plug-in Error: %1"},
    {30060006, "PDF Export command not found"},
    {30060007, "Unable to execute PDF Export command"},
    {30060008, "Unable to retrieve PDF Export preferences"},
    {30060009, "Unable to read job options. Reselect the job options setting under the Printer tab and "
               "recreate the Ostrane again."},
    {30060010, "Unable to retrieve system file data"},
    {30060011, "Font is Missing! Correct the following font and try again:"},
    {30060012, "Fonts are Missing! Correct the following fonts and try again:"},
    {30060013, "Can't retrieve all fonts used in the document."},
    {30060014, "Export to Ostrane error"},
};

}  // namespace

TEST(SupportLayer, RegistersTheFifteenEnglishTexts)
{
    ASSERT_TRUE(GVPTSupportLayer::Initialize());
    for (const auto& entry : cEnglishTexts) {
        GString text;
        // Both the lookup without a language and the one for "enUS" must answer the table's text.
        EXPECT_TRUE(GStringPool::GetString(entry.first, text)) << entry.first;
        EXPECT_EQ(Utf8Of(text), entry.second) << entry.first;
        EXPECT_EQ(Utf8Of(GStringPool::GetString(GString("enUS"), entry.first)), entry.second);
    }
    // The block ends where the table ends.
    EXPECT_TRUE(GStringPool::GetString(30060015).IsEmpty());
    // Ids 30059999 and 30060015 sit just outside the block, so an empty answer on both sides shows
    // that nothing beyond the table was registered.
    EXPECT_TRUE(GStringPool::GetString(30059999).IsEmpty());
    GVPTSupportLayer::Finalize();
}

TEST(SupportLayer, StartsTheCoreAndThePrinterProcessorsMessaging)
{
    // No fixture runs here, so the core is down at the start; the layer must start it itself.
    ASSERT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
    ASSERT_TRUE(GVPTSupportLayer::Initialize());
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 1);
    // The check is at least one, not exactly one, because the layer may nest its own core starts.
    EXPECT_GE(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 1);
    EXPECT_NE(GPPIPCManager::GetInstance(), nullptr);
    GVPTSupportLayer::Finalize();
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 0);
    // The last Finalize destroys the manager instance as well as stopping its layer.
    EXPECT_EQ(GPPIPCManager::GetInstance(), nullptr);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
}

TEST(SupportLayer, OnlyTheFirstStartAndTheLastStopDoTheWork)
{
    ASSERT_TRUE(GVPTSupportLayer::Initialize());
    // The count after the first start is kept, so the second start can be shown to leave it
    // unchanged.
    const int32_t coreCount = GBasicFrameworkCoreLayer::GetInitializeCount();
    ASSERT_TRUE(GVPTSupportLayer::Initialize());
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 2);
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), coreCount);
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 1);

    GVPTSupportLayer::Finalize();
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 1);
    EXPECT_NE(GPPIPCManager::GetInstance(), nullptr);
    // After the inner stop, the registered texts are still there.
    EXPECT_EQ(Utf8Of(GStringPool::GetString(30060014)), "Export to Ostrane error");

    GVPTSupportLayer::Finalize();
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
    EXPECT_EQ(GPPIPCManager::GetInstance(), nullptr);
    // A stop too many changes nothing.
    GVPTSupportLayer::Finalize();
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
}

TEST(SupportLayer, ACallersOwnCoreStartOutlivesTheLayer)
{
    // The caller's own core start comes before the layer's and must survive the layer's Finalize.
    // The count is 1 afterwards, while the IPC layer is back at 0.
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    ASSERT_TRUE(GVPTSupportLayer::Initialize());
    GVPTSupportLayer::Finalize();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    EXPECT_EQ(GPPIPCLayer::GetInitializeCount(), 0);
    GBasicFrameworkCoreLayer::Finalize();
}

TEST(UILanguages, TheEightSupportedCodesInOrderAreAppended)
{
    GTable<GBuffer> languages;
    // The "xxXX" entry is there first to show the call appends rather than replaces.
    languages.Append(GBuffer("xxXX"));
    GetSupportedUILanguages(languages);
    std::vector<std::string> codes;
    for (int32_t i = 0; i < languages.GetCount(); ++i)
        codes.push_back(TextOf(languages[i]));
    // enUS comes first, then seven more codes; note that Japanese is "jaJA".
    EXPECT_EQ(codes, (std::vector<std::string>{"xxXX", "enUS", "deDE", "esES", "frFR", "itIT", "nlNL",
                                               "jaJA", "plPL"}));
}

TEST(UILanguages, TheUsersLanguageWhenSupportedElseEnglish)
{
    ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
    const struct {
        const char* tag;
        const char* expected;
    } cases[] = {
        {"de-DE", "deDE"}, {"de-AT", "deDE"}, {"fr-FR", "frFR"}, {"ja-JP", "jaJA"}, {"pl-PL", "plPL"},
        {"nl-NL", "nlNL"}, {"es-ES", "esES"}, {"it-IT", "itIT"}, {"en-US", "enUS"}, {"pt-BR", "enUS"},
        {"zh-CN", "enUS"}, {"sv-SE", "enUS"},
    };
    for (const auto& c : cases) {
        // The last argument 1 overwrites, so each case replaces the previous tag. For example,
        // de-AT maps to deDE by its language part, while pt-BR, having none in the table, maps to
        // enUS.
        setenv("STANDIN_LANGUAGE", c.tag, 1);
        const GString language = GetUILanguage();
        EXPECT_EQ(Utf8Of(language), c.expected) << c.tag;
    }
    // Unsetting the variable keeps the last tag from reaching later tests.
    unsetenv("STANDIN_LANGUAGE");
    GBasicFrameworkCoreLayer::Finalize();
}
