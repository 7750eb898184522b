/*
 * Tests GPPRegistry, and the GVPTSaveAsSupport calls built on it, against a registry file that a
 * Python fixture writes and reads on its own. Each test runs inside ExportTest's support layer and
 * sets the file's content with WriteRegistry. It then checks listing, finding, updating, adding
 * and removing, and uses ShowEntry to see what was stored. Where a result depends on the order of
 * keys in the file, KeyOrder reads that order through the framework's preference module, so the
 * expectation follows that order instead of assuming the JSON order. Other tests cover a missing
 * or damaged file, another process writing between two calls, and job numbers taken from cache
 * paths.
 */
#include "GPPRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "GFileSystemBase.h"
#include "GPPRegistryEntry.h"
#include "GPrefSharedFileModule.h"
#include "GUnicodeEncoding.h"
#include "GVPTSaveAsSupport.h"
#include "PWin32FileSystemImp.h"

using namespace ExportTests;

namespace {

using FileSystem = GFileSystemBase<PWin32FileSystemImp>;

// Keeps the table's order so that listings can be compared with vectors.
std::vector<std::string> Names(const GTable<GString>& table)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        names.push_back(Utf8Of(table[i]));
    return names;
}

// The group's keys in the order the framework's preference module gives
// them, which is the registry's key order.
std::vector<std::string> KeyOrder()
{
    // The module reads the file as Unicode text; the keys come back as raw bytes and are copied as
    // they are.
    GPrefSharedFileModule module(GPPRegistry::GetRegistryPath(), GUnicodeEncoding::GetInstance());
    GTable<GBuffer> keys;
    module.GetGroupPreferences(GBuffer("PrinterProcessorRegistry"), keys);
    std::vector<std::string> order;
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        order.emplace_back(reinterpret_cast<const char*>(keys[i].GetPtr()), size_t(keys[i].GetLength()));
    return order;
}

// The fixture adds nothing to ExportTest; it only groups these tests under one name.
class Registry : public ExportTest {};

}  // namespace

TEST_F(Registry, TheFileLiesInThePrinterProcessorsFolderOfTheMakersPreferences)
{
    // Both sides are GPathName values, so the expected path is built with the same / operator.
    EXPECT_EQ(GPPRegistry::GetRegistryPath(),
              FileSystem::GetSpecialPath(35) / GPathName("Printer Processor/QuorvelPrinterProcessor.prefs"));
}

TEST_F(Registry, AMissingFileIsAnEmptyRegistryAndItsFolderIsMade)
{
    GPPRegistry registry;
    GTable<GString> names;
    // A stale name is put in the table first, to show that GetEntryNames empties it even when it
    // returns false.
    names.Append(GString("old"));
    EXPECT_FALSE(registry.GetEntryNames(names));
    EXPECT_EQ(names.GetCount(), 0);
    GPPRegistryEntry entry;
    EXPECT_FALSE(registry.FindEntry(GString("A"), entry));
    // Making a GPPRegistry creates the folder of the missing file.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(RegistryFile()).parent_path()));
    EXPECT_FALSE(GVPTSaveAsSupport::GetPluginOstranes(names));
}

TEST_F(Registry, AnEntryIsFoundByItsActorNameWithEveryField)
{
    WriteRegistry(R"([["k1", {"ActorName": "Proof \"A\" \\ caf\u00e9", "ApplicationPath": "C:/Apps/Proof.exe",
        "ContextFilePath": "C:/Ostranes/proof.zip", "IsVirtualPrinter": "true", "IsPlugin": "true",
        "PDFSettings": "High Quality", "OstraneName": "Proofing", "OstraneIconPath": "C:/Icons/p.png"}]])");
    GPPRegistry registry;
    GPPRegistryEntry entry;
    ASSERT_TRUE(registry.FindEntry(Utf8("Proof \"A\" \\ caf\xC3\xA9"), entry));
    EXPECT_EQ(entry.mApplicationPath, GPathName("C:/Apps/Proof.exe"));
    EXPECT_EQ(entry.mContextFilePath, GPathName("C:/Ostranes/proof.zip"));
    EXPECT_TRUE(entry.mIsVirtualPrinter);
    EXPECT_TRUE(entry.mIsPlugin);
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), "High Quality");
    EXPECT_EQ(Utf8Of(entry.mOstraneName), "Proofing");
    EXPECT_EQ(entry.mOstraneIconPath, GPathName("C:/Icons/p.png"));
    GTable<GString> names;
    EXPECT_TRUE(registry.GetEntryNames(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"Proof \"A\" \\ caf\xC3\xA9"});
}

TEST_F(Registry, AbsentKeysLeaveFieldsEmptyAndFlagsFalse)
{
    // Only the exact text "true" sets a flag, so "TRUE" and "yes" both read as false.
    WriteRegistry(R"([["k1", {"ActorName": "A", "IsPlugin": "TRUE", "IsVirtualPrinter": "yes"}]])");
    GPPRegistryEntry entry;
    // The record is filled first to show that a find resets absent fields to empty and flags to
    // false rather than keeping old values.
    entry.mContextFilePath = GPathName("C:/old.zip");
    entry.mPDFSettings = GString("old");
    entry.mIsPlugin = true;
    entry.mIsVirtualPrinter = true;
    GPPRegistry registry;
    ASSERT_TRUE(registry.FindEntry(GString("A"), entry));
    EXPECT_TRUE(entry.mContextFilePath.IsEmpty());
    EXPECT_TRUE(entry.mApplicationPath.IsEmpty());
    EXPECT_TRUE(entry.mPDFSettings.IsEmpty());
    EXPECT_FALSE(entry.mIsPlugin);
    EXPECT_FALSE(entry.mIsVirtualPrinter);
}

TEST_F(Registry, NoMatchLeavesTheRecordUntouched)
{
    WriteRegistry(R"([["k1", {"ActorName": "A"}]])");
    GPPRegistryEntry entry;
    entry.mPDFSettings = GString("kept");
    GPPRegistry registry;
    // Matching is exact and case-sensitive, an empty name matches nothing, and a failed find
    // leaves the record as it was.
    EXPECT_FALSE(registry.FindEntry(GString("B"), entry));
    EXPECT_FALSE(registry.FindEntry(GString("a"), entry));
    EXPECT_FALSE(registry.FindEntry(GString(""), entry));
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), "kept");
}

TEST_F(Registry, AnEntryWithoutActorNameIsListedAndFoundUnderItsKey)
{
    // The entry has no ActorName, so it is listed and found under its key, and its display name
    // comes from PDFSettings.
    WriteRegistry(R"([["3F2504E04F8911D39A0C0305E82C3301", {"IsPlugin": "true", "PDFSettings": "Keyed"}]])");
    GTable<GString> names;
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"3F2504E04F8911D39A0C0305E82C3301"});
    GString display;
    ASSERT_TRUE(GVPTSaveAsSupport::GetDisplayName(GString("3F2504E04F8911D39A0C0305E82C3301"), display));
    EXPECT_EQ(Utf8Of(display), "Keyed");
}

TEST_F(Registry, ValuesThatAreNoDictionaryTextGiveNoNameAndNeverMatch)
{
    // "bad1" is not dictionary text and "bad2" has no end line, so only "good" gives a name.
    WriteRegistry(R"([["bad1", "not a dictionary"], ["bad2", "#BEGINDICT\r\n\"ActorName\" \"A\"\r\nnoise\r\n"],
        ["good", {"ActorName": "B", "IsPlugin": "true"}]])");
    GPPRegistry registry;
    GTable<GString> names;
    EXPECT_TRUE(registry.GetEntryNames(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"B"});
    GPPRegistryEntry entry;
    EXPECT_FALSE(registry.FindEntry(GString("A"), entry));
    // A key that names an unparsable value does not count for a find...
    EXPECT_FALSE(registry.FindEntry(GString("bad1"), entry));
    // An update of an unparsable entry fails, and the fixture still sees it as unparsed.
    EXPECT_FALSE(registry.UpdateEntry(GString("bad1"), entry));
    EXPECT_EQ(ShowEntry("bad1"), "unparsed\n");
}

TEST_F(Registry, RemoveTestsTheKeyBeforeTheValueIsParsed)
{
    WriteRegistry(R"([["bad1", "not a dictionary"], ["good", {"ActorName": "B"}]])");
    GPPRegistry registry;
    // Remove matches the key itself, so it deletes even an unparsable value; a second remove of
    // the same key finds nothing.
    EXPECT_TRUE(registry.RemoveEntry(GString("bad1")));
    EXPECT_EQ(ShowEntry("bad1"), "absent\n");
    EXPECT_EQ(ShowEntry("good"), "ActorName=B\n");
    EXPECT_FALSE(registry.RemoveEntry(GString("bad1")));
}

TEST_F(Registry, OnlyEntriesWithIsPluginTrueAreListed)
{
    WriteRegistry(R"([["k1", {"ActorName": "NoFlag", "IsVirtualPrinter": "true"}],
        ["k2", {"ActorName": "Off", "IsPlugin": "false", "IsVirtualPrinter": "true"}],
        ["k3", {"ActorName": "Capital", "IsPlugin": "True"}],
        ["k4", {"ActorName": "On", "IsPlugin": "true", "IsVirtualPrinter": "false"}],
        ["k5", {"ActorName": "AlsoOn", "IsPlugin": "true"}]])");
    GTable<GString> all;
    // The expected list is filtered from the full listing, so it follows the registry's order and
    // not the JSON order.
    GPPRegistry().GetEntryNames(all);
    std::vector<std::string> expected;
    for (const std::string& name : Names(all))
        if (name == "On" || name == "AlsoOn")
            expected.push_back(name);
    GTable<GString> names;
    // The stale name must be replaced by the listing, not kept in front of it.
    names.Append(GString("stale"));
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), expected);
    // GetEntryNames lists all five entries whatever their IsPlugin value; GetPluginOstranes keeps
    // only "true".
    EXPECT_EQ(all.GetCount(), 5);
}

TEST_F(Registry, TheFirstOfTwoEntriesWithOneNameWinsForFindUpdateAndRemove)
{
    WriteRegistry(R"([["k1", {"ActorName": "Twin", "PDFSettings": "first k1"}],
        ["k2", {"ActorName": "Twin", "PDFSettings": "first k2"}],
        ["k3", {"ActorName": "Other"}]])");
    std::vector<std::string> twins;
    // The twins are the two keys other than k3, taken in registry order; the first of them is the
    // one every call must pick.
    for (const std::string& key : KeyOrder())
        if (key != "k3")
            twins.push_back(key);
    ASSERT_EQ(twins.size(), 2u);
    const std::string first = twins[0], second = twins[1];

    GPPRegistryEntry entry;
    ASSERT_TRUE(GPPRegistry().FindEntry(GString("Twin"), entry));
    // Each PDFSettings names its own key, so "first k1" or "first k2" shows which twin matched.
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), "first " + first);

    entry.mPDFSettings = GString("updated");
    ASSERT_TRUE(GPPRegistry().UpdateEntry(GString("Twin"), entry));
    // The update changes only the first twin; the second keeps its own text.
    EXPECT_NE(ShowEntry(first).find("PDFSettings=updated\n"), std::string::npos);
    EXPECT_NE(ShowEntry(second).find("PDFSettings=first " + second + "\n"), std::string::npos);

    // The rewrite may have changed the order: the first twin now is the one removed.
    std::vector<std::string> now;
    for (const std::string& key : KeyOrder())
        if (key != "k3")
            now.push_back(key);
    ASSERT_EQ(now.size(), 2u);
    // Remove takes the twin that comes first in the order read after the update.
    ASSERT_TRUE(GPPRegistry().RemoveEntry(GString("Twin")));
    EXPECT_EQ(ShowEntry(now[0]), "absent\n");
    EXPECT_NE(ShowEntry(now[1]).find("ActorName=Twin\n"), std::string::npos);
}

TEST_F(Registry, AKeyNamingOneEntryWinsOverALaterActorName)
{
    // Which entry comes first depends on the key order; either way the first
    // match in that order is the one found.
    WriteRegistry(R"([["Alpha", {"ActorName": "Beta", "PDFSettings": "keyed Alpha"}],
        ["k2", {"ActorName": "Alpha", "PDFSettings": "named Alpha"}]])");
    const std::vector<std::string> order = KeyOrder();
    // If the key "Alpha" comes first, the key match wins with "keyed Alpha"; otherwise k2's
    // ActorName match comes first with "named Alpha".
    const std::string expected = order[0] == "Alpha" ? "keyed Alpha" : "named Alpha";
    GPPRegistryEntry entry;
    GPPRegistry registry;
    ASSERT_TRUE(registry.FindEntry(GString("Alpha"), entry));
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), expected);
    // Also after a listing, which indexes the values.
    GTable<GString> names;
    registry.GetEntryNames(names);
    ASSERT_TRUE(registry.FindEntry(GString("Alpha"), entry));
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), expected);
    // "Beta" matches only through the ActorName stored under the key "Alpha".
    ASSERT_TRUE(registry.FindEntry(GString("Beta"), entry));
    EXPECT_EQ(Utf8Of(entry.mPDFSettings), "keyed Alpha");
}

TEST_F(Registry, RemovingFromTheListRewritesAllEightKeysWithIsPluginFalse)
{
    WriteRegistry(R"([["k1", {"ActorName": "Proof", "ContextFilePath": "C:/Ostranes/proof.zip",
        "IsPlugin": "true", "PDFSettings": "Press", "Extra": "kept"}]])");
    // The entry is rewritten with all eight known keys: absent ones are written empty, both flags
    // false, and the unknown "Extra" key is kept.
    ASSERT_TRUE(GVPTSaveAsSupport::RemoveFromList(GString("Proof")));
    EXPECT_EQ(ShowEntry("k1"),
              "ActorName=Proof\n"
              "ApplicationPath=\n"
              "ContextFilePath=C:/Ostranes/proof.zip\n"
              "Extra=kept\n"
              "IsPlugin=false\n"
              "IsVirtualPrinter=false\n"
              "OstraneIconPath=\n"
              "OstraneName=\n"
              "PDFSettings=Press\n");
    GTable<GString> names;
    // No entry still has IsPlugin true, so the plug-in listing fails.
    EXPECT_FALSE(GVPTSaveAsSupport::GetPluginOstranes(names));
    // The entry stays: it is still found and named.
    GString display;
    EXPECT_TRUE(GVPTSaveAsSupport::GetDisplayName(GString("Proof"), display));
    // An unknown name or an empty name finds no entry and changes nothing.
    EXPECT_FALSE(GVPTSaveAsSupport::RemoveFromList(GString("Nobody")));
    EXPECT_FALSE(GVPTSaveAsSupport::RemoveFromList(GString()));
}

TEST_F(Registry, TheDisplayNameIsThePDFSettingsOrTheName)
{
    // An empty or absent PDFSettings falls back to the name, and a miss leaves the output text
    // unchanged.
    WriteRegistry(R"([["k1", {"ActorName": "WithText", "PDFSettings": "Press Quality"}],
        ["k2", {"ActorName": "Plain", "PDFSettings": ""}], ["k3", {"ActorName": "NoKey"}]])");
    const struct {
        const char* name;
        bool found;
        const char* text;
    } cases[] = {{"WithText", true, "Press Quality"}, {"Plain", true, "Plain"}, {"NoKey", true, "NoKey"},
                 {"Missing", false, "unchanged"}, {"", false, "unchanged"}};
    for (const auto& c : cases) {
        GString text("unchanged");
        EXPECT_EQ(GVPTSaveAsSupport::GetDisplayName(GString(c.name), text), c.found) << c.name;
        EXPECT_EQ(Utf8Of(text), c.text) << c.name;
    }
}

TEST_F(Registry, AddedEntriesGetAUniqueKeyAndTheEightKeys)
{
    GPPRegistryEntry entry;
    entry.mContextFilePath = GPathName("C:/Ostranes/new.zip");
    entry.mIsPlugin = true;
    entry.mPDFSettings = Utf8("Caf\xC3\xA9");
    GPPRegistry registry;
    // The same record is added under two names, which must give two distinct keys.
    EXPECT_TRUE(registry.AddEntry(GString("New"), entry));
    EXPECT_TRUE(registry.AddEntry(GString("Newer"), entry));
    const std::vector<std::string> keys = KeyOrder();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NE(keys[0], keys[1]);
    for (const std::string& key : keys) {
        // Each key is 32 lowercase hex digits.
        EXPECT_EQ(key.size(), 32u) << key;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        const std::string shown = ShowEntry(key);
        // The three fields sit together in the sorted listing, with IsVirtualPrinter written as
        // false although it was never set.
        EXPECT_NE(shown.find("ContextFilePath=C:/Ostranes/new.zip\nIsPlugin=true\nIsVirtualPrinter=false\n"),
                  std::string::npos)
            << shown;
        EXPECT_NE(shown.find("PDFSettings=Caf\xC3\xA9\n"), std::string::npos) << shown;
    }
    GTable<GString> names;
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(names.GetCount(), 2);
}

TEST_F(Registry, RemoveAllEntriesEmptiesTheGroupInTheFile)
{
    WriteRegistry(R"([["k1", {"ActorName": "A"}], ["k2", {"ActorName": "B"}]])");
    GPPRegistry registry;
    // After the removal the fixture finds neither key, and both the same instance and a fresh one
    // list nothing.
    registry.RemoveAllEntries();
    EXPECT_EQ(ShowEntry("k1"), "absent\n");
    EXPECT_EQ(ShowEntry("k2"), "absent\n");
    GTable<GString> names;
    EXPECT_FALSE(registry.GetEntryNames(names));
    EXPECT_FALSE(GPPRegistry().GetEntryNames(names));
}

TEST_F(Registry, AnEntryAddedByAnotherProcessBetweenTwoOperationsIsSeenByTheNext)
{
    WriteRegistry(R"([["k1", {"ActorName": "First", "IsPlugin": "true"}]])");
    GTable<GString> names;
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"First"});

    // The fixture adds a second entry from outside this process, between two of our calls.
    const RunResult added =
        RunProgram({"python3", "-I", REGISTRY_FIXTURE_SCRIPT, "add", RegistryFile(), "k2", "Second", "C:/x.zip"});
    ASSERT_EQ(added.exitCode, 0) << added.error;

    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(names.GetCount(), 2);
    GString display;
    EXPECT_TRUE(GVPTSaveAsSupport::GetDisplayName(GString("Second"), display));
    // A write of ours keeps what the other process stored.
    EXPECT_TRUE(GVPTSaveAsSupport::RemoveFromList(GString("First")));
    // k2 survives our rewrite, so the write starts from the file's current content.
    EXPECT_NE(ShowEntry("k2").find("ActorName=Second\n"), std::string::npos);
}

// One byte of the begin word is damaged: the registry reads as empty, and the
// write of a new entry keeps the damaged file whole beside the new one.
TEST_F(Registry, ADamagedRegistryIsKeptBesideTheFileAWriteMakes)
{
    WriteRegistry(R"([["k1", {"ActorName": "Proof", "IsPlugin": "true"}]])");
    std::string damaged = ReadWholeFile(RegistryFile());
    // Checks that bytes 22 and 23 are 'S' and a zero byte, so the change hits the begin word as
    // the test intends.
    ASSERT_EQ(damaged.substr(22, 2), std::string("S\0", 2)) << "the last letter of #BEGINPREFS";
    damaged[22] = 'X';
    WriteWholeFile(RegistryFile(), damaged);
    GTable<GString> names;
    // A file whose begin word is damaged reads as an empty registry.
    EXPECT_FALSE(GPPRegistry().GetEntryNames(names));

    GPPRegistryEntry entry;
    entry.mIsPlugin = true;
    ASSERT_TRUE(GPPRegistry().AddEntry(GString("New"), entry));
    // The damaged bytes are kept unchanged in the ".damaged" file, and the new file lists only the
    // added entry.
    EXPECT_EQ(ReadWholeFile(RegistryFile() + ".damaged"), damaged);
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"New"});
}

TEST_F(Registry, JobNumbersComeFromTheFolderDirectlyBelowTheCache)
{
    // The cache root that the job numbers are counted from.
    const GPathName cache = FileSystem::GetSpecialPath(53) / GPathName("Ostrane/Cache");
    const struct {
        GPathName path;
        int32_t number;
    } cases[] = {
        {cache / GPathName("17/job.pdf"), 17},
        {cache / GPathName("17"), 17},
        {cache / GPathName("0042/a/b/c.pdf"), 42},
        {cache / GPathName("abc/job.pdf"), 0},
        {cache, 0},
        {FileSystem::GetSpecialPath(53) / GPathName("Ostrane/17/job.pdf"), 0},
        {GPathName("C:/Elsewhere/17/job.pdf"), 0},
        {GPathName("Z:/tmp/17/job.pdf"), 0},
        {GPathName("relative/17"), 0},
    };
    // The number comes from the folder directly below the cache, with leading zeros accepted (0042
    // gives 42); a non-number, the cache itself, or a path elsewhere gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(GPPRegistry::GetJobNumber(c.path), c.number) << Utf8Of(c.path.GetCrossPlatformString());
}

TEST_F(Registry, AReadingIsUsedAgainOnlyWhileTheFileHoldsTheSameBytes)
{
    // The three writes have values of equal length, so only the bytes tell the readings apart.
    WriteRegistry(R"([["k1", {"ActorName": "AAAA", "IsPlugin": "true", "PDFSettings": "first"}]])");
    GTable<GString> names;
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"AAAA"});
    // The same length, other bytes: the next instance reads the new text.
    WriteRegistry(R"([["k1", {"ActorName": "BBBB", "IsPlugin": "true", "PDFSettings": "again"}]])");
    ASSERT_TRUE(GVPTSaveAsSupport::GetPluginOstranes(names));
    EXPECT_EQ(Names(names), std::vector<std::string>{"BBBB"});
    GString display;
    // The old name is gone from the new reading.
    EXPECT_FALSE(GVPTSaveAsSupport::GetDisplayName(GString("AAAA"), display));
    ASSERT_TRUE(GVPTSaveAsSupport::GetDisplayName(GString("BBBB"), display));
    EXPECT_EQ(Utf8Of(display), "again");
    // An instance made before the change keeps the reading it made.
    GPPRegistry before;
    WriteRegistry(R"([["k1", {"ActorName": "CCCC", "IsPlugin": "true", "PDFSettings": "third"}]])");
    GPPRegistryEntry entry;
    // The instance made before the third write still finds BBBB, while fresh instances see only
    // CCCC.
    EXPECT_TRUE(before.FindEntry(GString("BBBB"), entry));
    EXPECT_TRUE(GPPRegistry().FindEntry(GString("CCCC"), entry));
    EXPECT_FALSE(GPPRegistry().FindEntry(GString("BBBB"), entry));
}
