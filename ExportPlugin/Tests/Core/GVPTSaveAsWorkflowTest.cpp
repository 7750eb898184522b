/*
 * Drives the export workflow end to end without a host. Each test builds a ScriptedAction, wraps
 * it in a GVPTSaveAsTool, selects an Ostrane from the fixture's registry and calls Send. The test
 * then checks three things: what the action's scripted SaveAs received, which aspects the action
 * notified, and which message boxes the recording service kept. Together the tests pin down which
 * path outcomes take. Success notifies aspect 11, and failures or exceptions notify 12 with one
 * error box. Unknown or empty selections never reach SaveAs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GSignal.h"
#include "GVPTSaveAsAction.h"
#include "GVPTSaveAsOptions.h"
#include "GVPTSaveAsTool.h"
#include "GZUSPDFSettings.h"
#include "WorkflowTestSupport.h"

using namespace ExportTests;

namespace {

// The title every error box in these tests must carry.
const char cErrorTitle[] = "Export to Ostrane error";
const char cNoPrinterProcessor[] =
    "Unable to automatically launch Ostrane. Launch the Ostrane manually and try again.";

// Gives the tests the recording message service and RegisterOstranes.
class Workflow : public WorkflowTest {};

}  // namespace

// A fresh action has no properties, error text or output path before any signal arrives.
TEST_F(Workflow, TheActionIsNamedAndSubscribedTo106)
{
    ScriptedAction action;
    EXPECT_EQ(Utf8Of(action.GetMenuText()), "Export to Ostrane...");
    EXPECT_EQ(Utf8Of(action.GetName()), "Export to Ostrane");
    EXPECT_TRUE(action.IsSubscribed(106));
    EXPECT_TRUE(action.GetErrorText().IsEmpty());
    EXPECT_TRUE(action.GetOutputPath().IsEmpty());
    EXPECT_EQ(action.GetProperties(), nullptr);
}

// Even a successful export ends in an error box, because no printer processor can be launched in
// the test environment.
TEST_F(Workflow, ASuccessfulExportWithoutAPrinterProcessorShowsTheLaunchBox)
{
    RegisterOstranes({"Proof"});
    ScriptedAction action;
    AspectRecorder aspects;
    action.Attach(&aspects, 0);
    GVPTSaveAsOptions options;
    GVPTSaveAsTool tool(&action, &options);
    tool.SetOstrane(GString("Proof"));
    tool.Send();
    EXPECT_EQ(action.saveAsCalls, 1);
    EXPECT_EQ(action.lastOstrane, "Proof");
    EXPECT_EQ(action.lastJobOptions, "options of Proof");
    // The output folder is the Ostrane's name below the user's temporary folder.
    EXPECT_EQ(action.lastFolder, GVPTSaveAsSupport::GetUserTempFolder() / GPathName("Proof"));
    EXPECT_EQ(ReadWholeFile(PosixOf(action.GetOutputPath())), "%PDF-1.4\n");
    EXPECT_EQ(aspects.aspects, std::vector<int32_t>{11});
    // The launch box is the only message, so success itself shows nothing.
    EXPECT_EQ(Shown(), (std::vector<ShownMessage>{{"error", cErrorTitle, cNoPrinterProcessor}}));
    action.Detach(&aspects);
}

// The tool is given no options, so a null options pointer must be accepted.
TEST_F(Workflow, AFailedExportShowsTheActionsErrorTextOnce)
{
    RegisterOstranes({"Proof"});
    ScriptedAction action;
    action.script = SaveAsScript::cFail;
    AspectRecorder aspects;
    action.Attach(&aspects, 0);
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString("Proof"));
    tool.Send();
    EXPECT_EQ(aspects.aspects, std::vector<int32_t>{12});
    EXPECT_EQ(Shown(), (std::vector<ShownMessage>{{"error", cErrorTitle, "Scripted failure"}}));
    action.Detach(&aspects);
}

// Both a framework exception and a standard one are caught inside Send and turned into the same
// single failure path.
TEST_F(Workflow, AnExceptionFromSaveAsIsShownOnceAsAFailedExport)
{
    RegisterOstranes({"Proof"});
    const struct {
        SaveAsScript script;
        const char* text;
    } cases[] = {
        {SaveAsScript::cThrowFramework, "File or directory not found or incomplete path name"},
        {SaveAsScript::cThrowStandard, "scripted exception"},
    };
    for (const auto& c : cases) {
        // The recorded messages are shared and static, so each case clears them before it runs.
        Shown().clear();
        ScriptedAction action;
        action.script = c.script;
        AspectRecorder aspects;
        action.Attach(&aspects, 0);
        GVPTSaveAsTool tool(&action, nullptr);
        tool.SetOstrane(GString("Proof"));
        EXPECT_NO_THROW(tool.Send());
        EXPECT_EQ(aspects.aspects, std::vector<int32_t>{12});
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0].title, cErrorTitle);
        EXPECT_NE(Shown()[0].text.find(c.text), std::string::npos) << Shown()[0].text;
        // The shown text is exactly the action's error text, so the exception's text is stored
        // there before the box appears.
        EXPECT_EQ(Shown()[0].text, Utf8Of(action.GetErrorText()));
        action.Detach(&aspects);
    }
}

// Selection succeeds first, so the failure must come from Send looking the name up again.
TEST_F(Workflow, AnOstraneRemovedFromTheRegistryAfterSelectionFailsWithItsName)
{
    RegisterOstranes({"Proof", "Other"});
    ScriptedAction action;
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString("Proof"));
    ASSERT_FALSE(tool.GetProperties()->GetJobOptionsPath().IsEmpty());
    ASSERT_TRUE(GPPRegistry().RemoveEntry(GString("Proof")));
    tool.Send();
    EXPECT_EQ(action.saveAsCalls, 0);
    // SaveAs is never reached, and the message names the Ostrane.
    EXPECT_EQ(Shown(), (std::vector<ShownMessage>{{"error", cErrorTitle, "Unable to retrieve PDF setting: Proof"}}));
}

// The name's quotes must survive the JSON escaping in RegisterOstranes and appear unescaped in the
// message.
TEST_F(Workflow, AnOstraneWhosePackageWasDeletedAfterSelectionFailsWithItsName)
{
    RegisterOstranes({"Proof \"Q\""});
    ScriptedAction action;
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(Utf8("Proof \"Q\""));
    std::filesystem::remove(mPackages[0]);
    tool.Send();
    EXPECT_EQ(action.saveAsCalls, 0);
    EXPECT_EQ(Shown(),
              (std::vector<ShownMessage>{{"error", cErrorTitle, "Unable to retrieve PDF setting: Proof \"Q\""}}));
}

// An empty name still delivers a copy of the properties (with the page range) to the action, but
// triggers no aspect, no message, and no successful Execute.
TEST_F(Workflow, PropertiesWithoutAnOstraneNameAreKeptButStartNothing)
{
    ScriptedAction action;
    AspectRecorder aspects;
    action.Attach(&aspects, 0);
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString(""));
    tool.SetPageRange(GString("2-4"));
    tool.Send();
    ASSERT_NE(action.GetProperties(), nullptr);
    EXPECT_EQ(Utf8Of(action.GetProperties()->GetPageRange()), "2-4");
    EXPECT_EQ(action.saveAsCalls, 0);
    EXPECT_TRUE(aspects.aspects.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(action.Execute());
    action.Detach(&aspects);
}

// Signal 105 makes the action copy the properties (a distinct object) without exporting anything.
TEST_F(Workflow, OtherSignalsAreCopiedButExportNothing)
{
    RegisterOstranes({"Proof"});
    ScriptedAction action;
    AspectRecorder aspects;
    action.Attach(&aspects, 0);
    GVPTSaveAsProperties properties(GString("Proof"));
    action.Receive(105, properties);
    ASSERT_NE(action.GetProperties(), nullptr);
    EXPECT_NE(action.GetProperties(), &properties);
    EXPECT_EQ(Utf8Of(action.GetOstraneName()), "Proof");
    EXPECT_EQ(action.saveAsCalls, 0);
    EXPECT_TRUE(aspects.aspects.empty());
    action.Detach(&aspects);
}

// Another receiver of 106 gets the tool's own properties object, while the action keeps an
// independent copy. Later changes to the tool's settings or page range leave the action's mark
// weight at 2 and its range at "1-3,7".
TEST_F(Workflow, AnotherReceiverOf106SeesTheSamePropertiesAndTheActionsCopyIsItsOwn)
{
    RegisterOstranes({"Proof"});
    ScriptedAction action;
    action.script = SaveAsScript::cFail;
    PropertiesRecorder other;
    other.Subscribe(106);
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString("Proof"));
    tool.SetPageRange(GString("1-3,7"));
    tool.Send();
    EXPECT_EQ(other.names, std::vector<std::string>{"Proof"});
    EXPECT_EQ(other.last, tool.GetProperties());
    ASSERT_NE(action.GetProperties(), nullptr);
    EXPECT_NE(action.GetProperties(), tool.GetProperties());
    EXPECT_EQ(Utf8Of(action.GetProperties()->GetPageRange()), "1-3,7");
    tool.GetSettings()->SetMarkWeight(0);
    tool.SetPageRange(GString("9"));
    EXPECT_EQ(action.GetProperties()->GetSettings()->GetMarkWeight(), 2);
    EXPECT_EQ(Utf8Of(action.GetProperties()->GetPageRange()), "1-3,7");
    other.UnSubscribe(106);
}

// Names that look like parent steps, separators or a reserved device name must still yield a
// folder directly below the user's temp folder, with the output file one level deeper.
TEST_F(Workflow, HostileNamesKeepTheOutputInsideTheUsersTemporaryFolder)
{
    const std::vector<std::string> names = {"../x", "a/b", "CON", "..", "..\\..\\y"};
    RegisterOstranes(names);
    const GPathName userTemp = GVPTSaveAsSupport::GetUserTempFolder();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ScriptedAction action;
        GVPTSaveAsTool tool(&action, nullptr);
        tool.SetOstrane(Utf8(name));
        tool.Send();
        ASSERT_EQ(action.saveAsCalls, 1);
        EXPECT_EQ(action.lastJobOptions, "options of " + name);
        EXPECT_EQ(action.lastFolder.GetBranch(), userTemp);
        EXPECT_TRUE(action.GetOutputPath().StartsWith(userTemp));
        EXPECT_EQ(action.GetOutputPath().GetBranch().GetBranch(), userTemp);
    }
    // Nothing was written beside the user's folder but the unique folders.
    for (const std::string& name : Listing(TempFolder())) {
        // Keeps the first component with its slash, e.g. "12345/x" gives "12345/". For a top-level
        // file, find returns npos, so npos+1 is 0 and the result is "", which fails both checks.
        const std::string top = name.substr(0, name.find('/') + 1);
        // Only five-digit folders or the user's temp folder may appear at the top.
        EXPECT_TRUE(IsFiveDigitFolder(top) || top == Utf8Of(userTemp.GetLeaf()) + "/") << name;
    }
}

// Even a registered Ostrane whose name is empty is never exported and shows no box.
TEST_F(Workflow, AnEmptyNameNeverExports)
{
    RegisterOstranes({""});
    ScriptedAction action;
    GVPTSaveAsTool tool(&action, nullptr);
    tool.SetOstrane(GString(""));
    tool.Send();
    EXPECT_EQ(action.saveAsCalls, 0);
    EXPECT_TRUE(Shown().empty());
}

// The tool reacts only to aspect 12 from its own action. Aspect 12 from an action it was merely
// attached to, and aspect 13 from its own action, show nothing.
TEST_F(Workflow, TheToolFollowsOnlyItsOwnAction)
{
    RegisterOstranes({"Proof"});
    ScriptedAction action, stranger;
    action.script = SaveAsScript::cFail;
    stranger.script = SaveAsScript::cFail;
    GVPTSaveAsTool tool(&action, nullptr);
    stranger.Attach(&tool, 0);
    tool.Update(&stranger, 12);
    tool.Update(&action, 13);
    EXPECT_TRUE(Shown().empty());
    tool.Update(&action, 12);
    EXPECT_EQ(Shown().size(), 1u);
    stranger.Detach(&tool);
}

// Before any selection the tool has neither properties nor settings.
TEST_F(Workflow, EachSelectionUnpacksAgainAndReplacesTheProperties)
{
    RegisterOstranes({"Proof", "Other"});
    ScriptedAction action;
    GVPTSaveAsTool tool(&action, nullptr);
    EXPECT_EQ(tool.GetProperties(), nullptr);
    EXPECT_EQ(tool.GetSettings(), nullptr);
    tool.SetOstrane(GString("Proof"));
    const GPathName first = tool.GetProperties()->GetJobOptionsPath();
    tool.SetOstrane(GString("Other"));
    tool.SetOstrane(GString("Proof"));
    const GPathName again = tool.GetProperties()->GetJobOptionsPath();
    // Reselecting unpacks to a new path instead of reusing the first one, and the earlier unpacked
    // file remains readable.
    EXPECT_NE(first, again);
    EXPECT_EQ(ReadWholeFile(PosixOf(first)), "options of Proof");
    EXPECT_EQ(ReadWholeFile(PosixOf(again)), "options of Proof");
    // The user-settings flag comes from the package's project prefs, which RegisterOstranes writes
    // as "true".
    EXPECT_TRUE(tool.GetSettings()->GetUserSettings());
}
