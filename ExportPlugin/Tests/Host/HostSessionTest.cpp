// The real plug-in module loaded by the host program, a second process: what
// the host sees of the plug-in's start-up, refresh and actions in its ledger
// and transcript, with host facilities switched off, and construction failures
// that leave the host going.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "ExportPluginHost.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "PWin32FileSystemImp.h"
#include "TestSandbox.h"

namespace {

// Written beside each script as doc.txt, so the script's open doc.txt command has a document to
// open.
const char kDocument[] = "name \"Brochure.indd\"\npages 2\nunit 4613\n";

HostRunOptions WithDocument()
{
    HostRunOptions options;
    options.files = {{"doc.txt", kDocument}};
    return options;
}

// The switch string goes to the host process unchanged in HOSTSDK_FAIL. The document is still
// written so that scripts can open it.
HostRunOptions WithSwitches(const std::string& switches)
{
    HostRunOptions options = WithDocument();
    options.environment = {{"HOSTSDK_FAIL", switches}};
    return options;
}

// Hooks load the separate test-hooks module instead of the real one, with the hook names in
// EXPORT_PLUGIN_TEST_HOOKS. An empty string sets that variable empty.
HostRunOptions WithHooks(const std::string& hooks)
{
    HostRunOptions options = WithDocument();
    options.module = EXPORT_PLUGIN_TEST_HOOKS_MODULE;
    options.environment = {{"EXPORT_PLUGIN_TEST_HOOKS", hooks}};
    return options;
}

// Used as the message of exit-code assertions, so a failure shows what the host reported.
std::string Describe(const HostRun& run)
{
    return "exit " + std::to_string(run.exitCode) + "\n" + run.transcript;
}

// The plug-in's preference folder (special folder 36) as the module makes it
// in the sandbox, as a POSIX path.
std::string PreferenceFolder()
{
    GBasicFrameworkCoreLayer core;
    // The folder is worked out in this test process, so it has to match the path the host's module
    // uses. The folder-blocking case and the preference-file test both rely on that.
    const GPathName folder =
        GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(35) / GPathName("Zendrix_CS5_InDesign");
    return GQStringSupport::ToQString(folder).toStdString();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(HostSessionTest, StartUpAddsTheActionAndItsMenuItemWithThePartsArguments)
{
    const HostRun run = RunHost("refresh\n");
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const std::vector<HostRecord> added = run.Calls("AddAction");
    // The script only refreshes, yet exactly one AddAction is expected, so start-up alone must add
    // the action.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].arguments,
              "0x198C00, 0x198C04, \"\", \"KBSCE File menu\", 0, 1, 0, 1");
    EXPECT_EQ(added[0].result, "kSuccess");
    const std::vector<HostRecord> items = run.Calls("AddMenuItem");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].arguments, "0x198C04, \"Main:&File\", 1426, 0, 0");
    // The action manager is asked first whether it knows the action.
    const int known = run.Find("IsValidAction");
    ASSERT_GE(known, 0);
    EXPECT_EQ(run.records[known].arguments, "0x198C04");
    // Find returns the first record of each call. These comparisons therefore require
    // IsValidAction before AddAction, and AddAction before AddMenuItem; the size assertions above
    // rule out a -1.
    EXPECT_LT(known, run.Find("AddAction"));
    EXPECT_LT(run.Find("AddAction"), run.Find("AddMenuItem"));
}

TEST(HostSessionTest, RefreshFollowsTheFrontDocumentAndNamesTheAction)
{
    const HostRun run = RunHost(
        "refresh\n"
        "expect-action 0x198C04 disabled \"Export to Ostrane...\" \"Alt+Shift+E\"\n"
        "open doc.txt\n"
        "refresh\n"
        "expect-action 0x198C04 enabled \"Export to Ostrane...\" \"Alt+Shift+E\"\n"
        "close\n"
        "refresh\n"
        "expect-action 0x198C04 disabled \"Export to Ostrane...\" \"Alt+Shift+E\"\n",
        WithDocument());
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    EXPECT_TRUE(run.TranscriptHas(
        "action 0x198C04 \"Export to Ostrane...\" enabled shortcut \"Alt+Shift+E\""))
        << run.transcript;
    // The shortcut is parsed and assigned on every refresh.
    const std::vector<HostRecord> parsed = run.Calls("ParseShortcutString");
    // The script refreshes three times, so there is one parse, one assignment and one state change
    // per refresh.
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].arguments, "\"Alt+Shift+E\"");
    const std::vector<HostRecord> assigned = run.Calls("AddShortcut");
    ASSERT_EQ(assigned.size(), 3u);
    for (const HostRecord& record : assigned) {
        EXPECT_EQ(record.arguments, "0x198C04, \"DefaultContext\", \"Alt+Shift+E\"");
        EXPECT_EQ(record.result, "kSuccess");
    }
    const std::vector<HostRecord> states = run.Calls("SetNthActionState");
    ASSERT_EQ(states.size(), 3u);
    // The second argument follows the front document through none, open and closed, giving 0, 1,
    // 0.
    EXPECT_EQ(states[0].arguments, "0, 0");
    EXPECT_EQ(states[1].arguments, "0, 1");
    EXPECT_EQ(states[2].arguments, "0, 0");
}

TEST(HostSessionTest, TheAboutActionShowsTheAboutAlert)
{
    const HostRun run = RunHost(
        "perform 0x198C00\n"
        "  alert \"Export to Ostrane: a Zendrix plug-in by Quorvel\"\n"
        "end\n"
        "perform 0x198C05\n"
        "end\n");
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // Only the first perform expects an alert. The second, 0x198C05, runs with no expectations, so
    // a count of one shows it raised none.
    const std::vector<HostRecord> alerts = run.Calls("CAlert::ModalAlert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].arguments,
              "\"Export to Ostrane: a Zendrix plug-in by Quorvel\", \"OK\", \"\", \"\", 1, 1");
}

TEST(HostSessionTest, ASecondStartUpAddsNeitherActionNorMenuItem)
{
    const HostRun run = RunHost("startup\nrefresh\n");
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    // The startup command runs start-up a second time. IsValidAction is asked on both passes, and
    // its second answer, kTrue, stops a second AddAction or AddMenuItem.
    EXPECT_EQ(run.Calls("IsValidAction").size(), 2u);
    EXPECT_EQ(run.Calls("AddAction").size(), 1u);
    EXPECT_EQ(run.Calls("AddMenuItem").size(), 1u);
    EXPECT_EQ(run.Calls("IsValidAction")[1].result, "kTrue");
}

TEST(HostSessionTest, MissingHostFacilitiesLeaveOutStartUpOrTheShortcut)
{
    // Each row switches one host facility off by its number; rows with @2, per their comments,
    // fail only a later request. No row expects a shortcut to be assigned.
    const struct {
        const char* switches;
        bool actionAdded;
        bool shortcutAssigned;
    } table[] = {
        {"20002", false, false},   // the session's application
        {"20002@2", true, false},  // the application again when the shortcut is assigned
        {"20004", false, false},   // the action manager
        {"20004@2", true, false},
        {"53764", false, false},   // the menu manager
        {"53763", true, false},    // the shortcut manager
        {"90379", true, false},    // the shortcut parser
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.switches);
        // Each row gets its own run folder, and RunHost unsets HOSTSDK_FAIL afterwards, so a
        // switch never leaks into the next row.
        const HostRun run = RunHost("open doc.txt\nrefresh\n", WithSwitches(row.switches));
        // 0: every expectation held and the ledger balanced.
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_EQ(run.Calls("AddAction").size(), row.actionAdded ? 1u : 0u);
        EXPECT_EQ(run.Calls("AddMenuItem").size(), row.actionAdded ? 1u : 0u);
        EXPECT_EQ(run.Calls("AddShortcut").empty(), !row.shortcutAssigned);
        if (row.actionAdded) {
            // Where the action exists, the refresh with doc.txt open still enables it. The
            // transcript shows shortcut none because the shortcut step was switched off.
            EXPECT_TRUE(run.TranscriptHas(
                "action 0x198C04 \"Export to Ostrane...\" enabled shortcut none"))
                << run.transcript;
        }
    }
}

TEST(HostSessionTest, AFailedConstructionLeavesNothingStartedAndTheHostGoesOn)
{
    // The preference folder cannot be made where a file stands.
    const std::string folder = PreferenceFolder();
    const struct {
        const char* name;
        const char* hooks;
        bool blockFolder;
        const char* report;
    } table[] = {
        {"core start", "core-start-false", false, "could not start the framework core"},
        {"folder 36", "", true, "Zendrix_CS5_InDesign"},
        {"UI layer start", "ui-start-false", false, "could not start its user-interface layer"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // A regular file is put where the preference folder goes. The parent is made, anything at
        // the path is removed, and then the file is written, so the module cannot create the
        // folder.
        if (row.blockFolder) {
            ASSERT_EQ(RunProgram({"mkdir", "-p", folder.substr(0, folder.rfind('/'))}), 0);
            ASSERT_EQ(RunProgram({"rm", "-rf", folder}), 0);
            WriteWholeFile(folder, "not a folder");
        }
        const HostRun run = RunHost(
            "open doc.txt\nrefresh\nperform 0x198C04\nend\nperform 0x198C00\nend\n",
            WithHooks(row.hooks));
        if (row.blockFolder) {
            // The blocking file is removed straight after the run, so later rows and tests can
            // make the real folder.
            ASSERT_EQ(RunProgram({"rm", "-f", folder}), 0);
        }
        // Every row expects the same result. The host exits 0 and reports the component
        // unavailable, with no alert even for the about action. Exactly one report names the row's
        // failure, and the unloading note matches the expected one.
        ASSERT_EQ(run.exitCode, 0) << Describe(run);
        EXPECT_TRUE(run.TranscriptHas("the action component is unavailable")) << run.transcript;
        EXPECT_EQ(run.Calls("CAlert::ModalAlert").size(), 0u);
        const std::vector<std::string> reports = run.Notes("reported: ");
        ASSERT_EQ(reports.size(), 1u) << run.ledger;
        EXPECT_TRUE(Contains(reports[0], row.report)) << reports[0];
        const std::vector<std::string> unloading = run.Notes("unloading");
        ASSERT_EQ(unloading.size(), 1u);
        EXPECT_EQ(unloading[0], "unloading (core 0, kit 0)");
    }
}

TEST(HostSessionTest, AnExceptionInRefreshDoesNotReachTheHost)
{
    const HostRun run = RunHost("open doc.txt\nrefresh\nrefresh\n", WithHooks("refresh-throws"));
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const std::vector<std::string> reports = run.Notes("reported: ");
    // Each of the two refreshes throws through the hook, giving two reports, and the run still
    // ends with exit 0.
    ASSERT_EQ(reports.size(), 2u) << run.ledger;
    EXPECT_TRUE(Contains(reports[0], "thrown by the test hook in RefreshActionStates"))
        << reports[0];
    EXPECT_EQ(run.Notes("unloading")[0], "unloading (core 0, kit 0)");
}

TEST(HostSessionTest, AnExceptionInAnActionDoesNotReachTheHost)
{
    // Each failure is shown once, in the plug-in's error box.
    const std::string box =
        "box \"Export to Ostrane error\" \"File or directory not found or incomplete path name\" OK\n";
    // Each perform block expects the error box exactly once. Under this hook the about action
    // 0x198C00 fails the same way as the export action.
    const HostRun run = RunHost("open doc.txt\nperform 0x198C04\n" + box + "end\nperform 0x198C00\n" + box +
                                    "end\n",
                                WithHooks("perform-throws"));
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const std::vector<std::string> reports = run.Notes("reported: ");
    ASSERT_EQ(reports.size(), 2u) << run.ledger;
    for (const std::string& report : reports)
        EXPECT_TRUE(Contains(report, "File or directory not found or incomplete path name"))
            << report;
    // Neither action went on past the failure.
    EXPECT_TRUE(run.Calls("CAlert::ModalAlert").empty());
    // The export action asks for GetMeasurementUnit in the preference test below, so its absence
    // here shows the export stopped before that point.
    EXPECT_TRUE(run.Calls("GetMeasurementUnit").empty());
}

TEST(HostSessionTest, ThePreferenceFileHoldsTheUnitOnceTheComponentIsGone)
{
    HostRunOptions options;
    options.files = {{"doc.txt", "name \"Brochure.indd\"\nunit 4614\n"}};
    // The user cancels the export dialog, with the host's window disabled
    // under it.
    const HostRun run = RunHost(
        "open doc.txt\nperform 0x198C04\n  dialog \"Export to Ostrane\"\n  host-window disabled\n"
        "  click \"Cancel\"\nend\n",
        options);
    // Cancelling still leaves exactly one unit request. The preference file is then read from the
    // folder computed in this process.
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const std::vector<HostRecord> units = run.Calls("GetMeasurementUnit");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].result, "kSuccess, 4614");
    QFile file(QString::fromStdString(PreferenceFolder() + "/ZendrixPlugins.pref"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    // The file must start with the UTF-16 little-endian byte order mark FF FE. The rest is decoded
    // as UTF-16 from byte 2, and halving the size drops any odd trailing byte.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString text = QString::fromUtf16(reinterpret_cast<const ushort*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Unit\" \"cm\""))) << text.toStdString();
}
