// The host classes in-process over the host SDK: the action component's
// construction and destruction, construction failures at each step, the
// refresh, the default unit, the start-up service and the modal hooks, read
// back through the host's ledger and state.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

#include <stdexcept>
#include <string>
#include <vector>

#include "ActionStateList.h"
#include "Boss.h"
#include "DocumentDescription.h"
#include "FactoryList.h"
#include "GBasicFrameworkCoreLayer.h"
#include "GCSPUUILayer.h"
#include "GCSPUUserMessage.h"
#include "GErrorReporter.h"
#include "GFileSystemBase.h"
#include "GIDCSPActionComponent.h"
#include "GIDCSPHostHooks.h"
#include "GIDCSPStartupShutdown.h"
#include "GPathName.h"
#include "GPreferences.h"
#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GSimpleException.h"
#include "GString.h"
#include "GStringPool.h"
#include "GUTF8Encoding.h"
#include "GUnitSupport.h"
#include "GUserMessage.h"
#include "GVPTSupportLayer.h"
#include "HostState.h"
#include "IStartupShutdownService.h"
#include "Ledger.h"
#include "ModalDriver.h"
#include "PWin32FileSystemImp.h"
#include "ShortcutText.h"
#include "TestSandbox.h"

// Reads GQUILayer's start counter, so the tests can check that each start is undone.
class GQUILayerTestAccess {
public:
    static int32_t GetStartCount() { return GQUILayer::sInitCount; }
};

namespace {

using GFileSystem = GFileSystemBase<PWin32FileSystemImp>;
using HostSdk::Boss;
using HostSdk::HostState;
using HostSdk::Ledger;

// Each text the error reporter received, in order, as UTF-8. Cleared in SetUp and within the tests
// that count reports.
std::vector<std::string> sReports;

class RecordingReporter : public GErrorReporter {
public:
    void Report(const GString& text) const override
    {
        // Starts from the text's own encoded bytes and re-encodes as UTF-8 only when that encoding
        // is available.
        GBuffer bytes = text.GetEncodedBuffer();
        if (GUTF8Encoding::GetInstance() != nullptr)
            text.GetBuffer(bytes, GUTF8Encoding::GetInstance());
        sReports.emplace_back(reinterpret_cast<const char*>(bytes.GetPtr()),
                              static_cast<size_t>(bytes.GetLength()));
    }
};

struct ErrorBox {
    std::string title;
    std::string text;
};
// Each error box the plug-in asked for, when RecordingUserMessage is installed.
std::vector<ErrorBox> sErrorBoxes;

std::string Utf8(const GString& text)
{
    return GQStringSupport::ToQString(text).toStdString();
}

// The user in front of the export dialog: checks that it is the export
// dialog, shown modal over the host, and cancels it.
ModalDriver::Step CancelExportDialog()
{
    // An ASSERT inside the step leaves only the lambda, so a wrong dialog fails the test without
    // clicking Cancel.
    return [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Export to Ostrane"));
        EXPECT_TRUE(modal->isModal());
        QDialogButtonBox* buttons = modal->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
}

// Records error boxes instead of showing them, so a test can check title and text.
class RecordingUserMessage : public GUserMessage {
public:
    void ShowErrorMessage(const GString& title, const GString& text) const override
    {
        sErrorBoxes.push_back({Utf8(title), Utf8(text)});
    }
};

// A layer start that reports failure without throwing.
bool AnswerFalse()
{
    return false;
}

// A layer start that throws. The failure case that uses it expects the report to contain "File or
// directory not found or incomplete path name".
bool ThrowFolderMissing()
{
    throw GSimpleException(40010);
}

// Entry hook that throws a standard exception for the refresh only, to check that the component
// catches it and reports its what() text.
void ThrowAtRefresh(const char* operation)
{
    if (std::string(operation) == "RefreshActionStates")
        throw std::runtime_error("refresh made to throw");
}

// Entry hook that throws a GException for the perform only; the test expects both a report and an
// error box.
void ThrowAtPerform(const char* operation)
{
    if (std::string(operation) == "PerformAction")
        throw GSimpleException(40010);
}

// Each test starts from a reset host, an empty ledger, registered factories and a recording
// reporter. A top-level window stands in for the host's main window.
class ActionComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostState::Get().Reset();
        Ledger::Get().Clear();
        HostSdk::FactoryList::Get().RegisterListed();
        sReports.clear();
        sErrorBoxes.clear();
        GErrorReporter::SetInstance(new RecordingReporter);
        // The window is what GQUILayer::GetHostWindow and FindHostMainWindow are expected to
        // return.
        fWindow = CreateWindowExW(0, u"HostMainWindow", u"Host", WS_OVERLAPPEDWINDOW, 0, 0, 800,
                                  600, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Clears the per-test overrides, so the next test runs the real layer calls and no entry
        // hook.
        GIDCSPActionComponent::SetLayerCallsForTesting(nullptr, nullptr, nullptr, nullptr);
        GIDCSPActionComponent::SetEntryHookForTesting(nullptr);
        HostSdk::FactoryList::Get().UnregisterAll();
        if (fWindow != nullptr)
            DestroyWindow(fWindow);
        GErrorReporter::SetInstance(nullptr);
    }

    // Opens a document whose unit is the given class id; the unit test's table gives the unit each
    // id maps to.
    static void Open(ClassID unit)
    {
        HostSdk::DocumentDescription document;
        document.name = "Brochure.indd";
        document.unit = unit;
        HostState::Get().OpenDocument(document);
    }

    static GIDCSPActionComponent* Implementation(Boss* boss)
    {
        return static_cast<GIDCSPActionComponent*>(boss->GetImplementation());
    }

    // Gives the ledger records for one call name, in ledger order.
    static std::vector<HostSdk::LedgerRecord> Calls(const std::string& call)
    {
        std::vector<HostSdk::LedgerRecord> found;
        for (const HostSdk::LedgerRecord& record : Ledger::Get().GetRecords())
            if (record.call == call)
                found.push_back(record);
        return found;
    }

    static std::string PreferenceFile()
    {
        // A framework core layer is held while the path is built.
        GBasicFrameworkCoreLayer core;
        const GPathName file = GFileSystem::GetSpecialPath(35) / GPathName("Zendrix_CS5_InDesign") /
                               GPathName("ZendrixPlugins.pref");
        return GQStringSupport::ToQString(file).toStdString();
    }

    HWND fWindow = nullptr;
};

// A successful construction starts each counted layer, and destruction brings every count back to
// zero without a report.
TEST_F(ActionComponentTest, ConstructionStartsTheLayersAndDestructionStopsThem)
{
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);
    EXPECT_TRUE(Implementation(boss)->IsStarted());
    EXPECT_GE(GBasicFrameworkCoreLayer::GetInitializeCount(), 1);
    EXPECT_GE(GQUILayerTestAccess::GetStartCount(), 1);
    EXPECT_GE(GVPTSupportLayer::GetInitializeCount(), 1);
    EXPECT_GE(GCSPUUILayer::GetInitializeCount(), 1);
    // The plug-in's own message boxes, over the host's window.
    EXPECT_NE(dynamic_cast<const GCSPUUserMessage*>(&GUserMessage::GetInstance()), nullptr);
    // The string pool is loaded: this id gives the export error title.
    EXPECT_EQ(GStringPool::GetString(30060014), GString("Export to Ostrane error"));
    EXPECT_EQ(GQUILayer::GetHostWindow(), fWindow);
    EXPECT_NE(GQUILayer::GetHostParentWidget(), nullptr);

    // Special folder 22 resolves to the plug-in's Strings folder under the common application data
    // folder.
    const GPathName strings = GFileSystem::GetSpecialPath(22);
    EXPECT_EQ(strings, GFileSystem::GetCommonAppDataFolder() / GPathName("Quorvel") /
                           GPathName("ZendrixPlugins") / GPathName("13") / GPathName("Strings"));
    // Folder 36 is folder 35's plug-in subfolder and is made during construction; the preference
    // module exists too.
    const GPathName preferences = GFileSystem::GetSpecialPath(36);
    EXPECT_EQ(preferences, GFileSystem::GetSpecialPath(35) / GPathName("Zendrix_CS5_InDesign"));
    EXPECT_TRUE(GFileSystem::TryFolderExists(preferences));
    EXPECT_NE(GPreferences::GetPrefModule(GPreferences::cUserModuleID), nullptr);

    boss->Destroy();
    EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
    EXPECT_EQ(GQUILayerTestAccess::GetStartCount(), 0);
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 0);
    EXPECT_TRUE(sReports.empty());
}

// One construction failure. A null start means the real call; blockPreferenceFolder puts a file
// where folder 36 must go; report is text the single report must contain.
struct FailureCase {
    const char* name;
    GIDCSPActionComponent::LayerStart coreStart;
    GIDCSPActionComponent::LayerStart uiStart;
    bool blockPreferenceFolder;
    const char* report;
};

TEST_F(ActionComponentTest, AFailingStepUndoesTheStepsDoneAndIsReportedOnce)
{
    const FailureCase cases[] = {
        {"core start false", &AnswerFalse, nullptr, false,
         "The plug-in could not start the framework core."},
        {"folder 36 not makeable", nullptr, nullptr, true, "Zendrix_CS5_InDesign"},
        {"UI layer start false", nullptr, &AnswerFalse, false,
         "The plug-in could not start its user-interface layer."},
        {"UI layer start throws", nullptr, &ThrowFolderMissing, false,
         "File or directory not found or incomplete path name"},
    };
    // The preference file's folder, cut at the last '/'.
    const std::string blocker = PreferenceFile().substr(0, PreferenceFile().rfind('/'));
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        sReports.clear();
        Ledger::Get().Clear();
        // Only the core and UI starts can be replaced per case; both stops keep their real calls.
        GIDCSPActionComponent::SetLayerCallsForTesting(test.coreStart, nullptr, test.uiStart,
                                                       nullptr);
        // The parent is made and any empty folder removed, then an empty file takes the folder's
        // name, so making the folder fails.
        if (test.blockPreferenceFolder) {
            // A file where the folder must be made.
            QDir().mkpath(QFileInfo(QString::fromStdString(blocker)).path());
            rmdir(blocker.c_str());
            FILE* file = fopen(blocker.c_str(), "w");
            ASSERT_NE(file, nullptr);
            fclose(file);
        }
        // The factory gives no object, each layer started so far is stopped again, exactly one
        // report is made, and the ledger holds a single CreateInstance with a null result.
        EXPECT_EQ(Boss::Create(0x198C00), nullptr);
        EXPECT_EQ(GBasicFrameworkCoreLayer::GetInitializeCount(), 0);
        EXPECT_EQ(GQUILayerTestAccess::GetStartCount(), 0);
        EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
        ASSERT_EQ(sReports.size(), 1u);
        EXPECT_NE(sReports[0].find(test.report), std::string::npos) << sReports[0];
        const std::vector<HostSdk::LedgerRecord> created = Calls("CreateInstance");
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].result, "null (the factory made nothing)");
        // The file is removed, so later cases and tests can make the folder.
        if (test.blockPreferenceFolder)
            remove(blocker.c_str());
        GIDCSPActionComponent::SetLayerCallsForTesting(nullptr, nullptr, nullptr, nullptr);
    }
    // The host goes on: a component can be made afterwards.
    Boss* boss = Boss::Create(0x198C00);
    // After every failure the factory still works.
    ASSERT_NE(boss, nullptr);
    boss->Destroy();
}

// The start-up service registers the action first. Each pass then refreshes a three-entry list in
// which only the export entry, at index 1, may change.
TEST_F(ActionComponentTest, RefreshEnablesTheExportActionOnlyWithADocument)
{
    Boss* startup = Boss::Create(0x198C03);
    ASSERT_NE(startup, nullptr);
    static_cast<IStartupShutdownService*>(startup->GetImplementation())->OnStartup();
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);

    // Without a document first; the document opened in the second pass stays open.
    for (const bool withDocument : {false, true}) {
        SCOPED_TRACE(withDocument ? "with a document" : "without a document");
        if (withDocument)
            Open(4609);
        ActionStateList list;
        list.AddAction(0x123456, kFalse, PMString("Other"));
        // Each pass starts the export entry at the opposite of the state it expects, so the check
        // shows the refresh set it.
        list.AddAction(0x198C04, withDocument ? kFalse : kTrue, PMString("As the host had it"));
        list.AddAction(0x198C00, kTrue, PMString("About"));
        Ledger::Get().Clear();
        Implementation(boss)->RefreshActionStates(list);
        EXPECT_EQ(list.GetNthActionState(1), withDocument ? kTrue : kFalse);
        // The name is replaced by a text that is not translatable.
        EXPECT_TRUE(list.GetNthActionName(1) == PMString("Export to Ostrane..."));
        EXPECT_FALSE(list.GetNthActionName(1).IsTranslatable());
        // The other entries are not touched.
        EXPECT_EQ(list.GetNthActionState(0), kFalse);
        EXPECT_TRUE(list.GetNthActionName(0) == PMString("Other"));
        EXPECT_EQ(list.GetNthActionState(2), kTrue);
        EXPECT_TRUE(list.GetNthActionName(2) == PMString("About"));
        // Each set call is made once, on index 1 only.
        for (const char* call : {"SetNthActionState", "SetNthActionName"}) {
            const std::vector<HostSdk::LedgerRecord> set = Calls(call);
            ASSERT_EQ(set.size(), 1u) << call;
            EXPECT_EQ(set[0].arguments.substr(0, 3), "1, ") << call;
        }
        // Each refresh makes one AddShortcut call, yet the host still holds a single Alt+Shift+E
        // shortcut for the export action in the default context.
        const std::vector<HostSdk::ShortcutRecord> shortcuts = HostState::Get().GetShortcuts();
        ASSERT_EQ(shortcuts.size(), 1u);
        EXPECT_EQ(shortcuts[0].action, 0x198C04u);
        EXPECT_TRUE(shortcuts[0].context == PMString("DefaultContext"));
        EXPECT_EQ(HostSdk::ShortcutText::Format(shortcuts[0].key, shortcuts[0].modifiers),
                  "Alt+Shift+E");
        EXPECT_EQ(Calls("AddShortcut").size(), 1u);
    }
    boss->Destroy();
    startup->Destroy();
    // Every host object acquired during the test was released.
    EXPECT_TRUE(Ledger::Get().IsBalanced()) << Ledger::Get().GetSummary();
}

TEST_F(ActionComponentTest, TheHostUnitBecomesTheDefaultUnitWhenTheExportRuns)
{
    // Maps host unit class ids to the expected default unit. 4611 and 4612 both give inches, 4609
    // and 4615 give points, and 0 falls back to points.
    struct {
        ClassID host;
        GUnitSupport::Unit unit;
    } const table[] = {
        {4609, GUnitSupport::cPoints},      {4610, GUnitSupport::cPicas},
        {4611, GUnitSupport::cInches},      {4612, GUnitSupport::cInches},
        {4613, GUnitSupport::cMillimeters}, {4614, GUnitSupport::cCentimeters},
        {4615, GUnitSupport::cPoints},      {0, GUnitSupport::cPoints},
    };
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);
    // A unit other than each expected one first, so that every row changes it.
    for (const auto& row : table) {
        SCOPED_TRACE(row.host);
        GUnitSupport::SetDefaultUnitCode(row.unit == GUnitSupport::cPicas ? GUnitSupport::cPoints
                                                                          : GUnitSupport::cPicas);
        Open(row.host);
        // The host's unit is read correctly before the export runs.
        EXPECT_EQ(GIDCSPActionComponent::GetHostDefaultUnit(), row.unit);
        // The driver cancels the export dialog once it appears modal. One step run and no watchdog
        // mean the dialog opened and closed as expected.
        ModalDriver user;
        user.Then(CancelExportDialog());
        Implementation(boss)->PerformAction(0x198C04);
        EXPECT_EQ(user.StepsRun(), 1);
        EXPECT_FALSE(user.WatchdogFired());
        // Running the export, even when it is cancelled, makes the host's unit the default.
        EXPECT_EQ(GUnitSupport::GetDefaultUnitCode(), row.unit);
    }
    boss->Destroy();
    EXPECT_TRUE(sReports.empty());
}

// The document is opened with unit 4613, millimetres in the unit table, so the written file should
// hold "mm".
TEST_F(ActionComponentTest, ThePreferenceFileIsWrittenWhenTheComponentGoes)
{
    const std::string path = PreferenceFile();
    Open(4613);
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);
    {
        ModalDriver user;
        user.Then(CancelExportDialog());
        Implementation(boss)->PerformAction(0x198C04);
        EXPECT_EQ(user.StepsRun(), 1);
        EXPECT_FALSE(user.WatchdogFired());
    }
    // Running the export does not yet write the file; destroying the component does.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    boss->Destroy();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 2);
    // The file starts with a little-endian UTF-16 byte-order mark.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    // The text after the two mark bytes, read as UTF-16 units, half as many as the bytes.
    const QString text = QString::fromUtf16(reinterpret_cast<const ushort*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Unit\" \"mm\""))) << text.toStdString();
}

// Exceptions from both host entry points are caught. A refresh failure is only reported, while a
// perform failure is also shown to the user under the export error title.
TEST_F(ActionComponentTest, NoExceptionLeavesAHostOperation)
{
    Open(4609);
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);
    GUserMessage::SetInstance(new RecordingUserMessage);

    GIDCSPActionComponent::SetEntryHookForTesting(&ThrowAtRefresh);
    ActionStateList list;
    list.AddAction(0x198C04, kFalse, PMString(""));
    EXPECT_NO_THROW(Implementation(boss)->RefreshActionStates(list));
    ASSERT_EQ(sReports.size(), 1u);
    EXPECT_NE(sReports[0].find("refresh made to throw"), std::string::npos) << sReports[0];
    // A refresh gives no error box.
    EXPECT_TRUE(sErrorBoxes.empty());

    sReports.clear();
    GIDCSPActionComponent::SetEntryHookForTesting(&ThrowAtPerform);
    EXPECT_NO_THROW(Implementation(boss)->PerformAction(0x198C04));
    ASSERT_EQ(sReports.size(), 1u);
    EXPECT_NE(sReports[0].find("File or directory not found or incomplete path name"),
              std::string::npos)
        << sReports[0];
    ASSERT_EQ(sErrorBoxes.size(), 1u);
    EXPECT_EQ(sErrorBoxes[0].title, "Export to Ostrane error");
    // The box text is the exception's description, as in the report.
    EXPECT_EQ(sErrorBoxes[0].text, "File or directory not found or incomplete path name");
    boss->Destroy();
}

TEST_F(ActionComponentTest, TheAboutActionShowsTheAboutAlertAndOtherIdsDoNothing)
{
    Boss* boss = Boss::Create(0x198C00);
    ASSERT_NE(boss, nullptr);
    std::vector<HostSdk::AlertCall> alerts;
    HostState::Get().SetAlertHandler([&](const HostSdk::AlertCall& alert) {
        alerts.push_back(alert);
        return int16_t(1);
    });
    Ledger::Get().Clear();
    // An id the component does not handle leaves no host call in the ledger.
    Implementation(boss)->PerformAction(0x198C01);
    EXPECT_TRUE(Ledger::Get().GetRecords().empty());
    // The about alert has a single OK button, which is also the default and the cancel button.
    Implementation(boss)->PerformAction(0x198C00);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_FALSE(alerts[0].message.IsEmpty());
    EXPECT_TRUE(alerts[0].buttons[0] == PMString("OK"));
    EXPECT_TRUE(alerts[0].buttons[1].IsEmpty());
    EXPECT_TRUE(alerts[0].buttons[2].IsEmpty());
    EXPECT_EQ(alerts[0].defaultButton, 1);
    EXPECT_EQ(alerts[0].cancelButton, 1);
    boss->Destroy();
}

// The second start-up asks IsValidAction again but finds the action known, so one action and one
// menu item are added in all.
TEST_F(ActionComponentTest, ASecondStartUpAddsNothingWhenTheActionIsKnown)
{
    Boss* startup = Boss::Create(0x198C03);
    ASSERT_NE(startup, nullptr);
    auto* service = static_cast<IStartupShutdownService*>(startup->GetImplementation());
    service->OnStartup();
    service->OnStartup();
    service->OnShutdown();
    EXPECT_EQ(HostState::Get().GetActions().size(), 1u);
    EXPECT_EQ(HostState::Get().GetMenuItems().size(), 1u);
    EXPECT_EQ(Calls("IsValidAction").size(), 2u);
    EXPECT_EQ(Calls("AddAction").size(), 1u);
    EXPECT_EQ(Calls("AddMenuItem").size(), 1u);
    startup->Destroy();
    // Shutdown and Destroy release everything the start-ups acquired.
    EXPECT_TRUE(Ledger::Get().IsBalanced()) << Ledger::Get().GetSummary();
}

// The save and restore hooks keep at most one modal state. A second save replaces the first, and
// only the first restore after a save uses it.
TEST_F(ActionComponentTest, TheModalHooksKeepOneValue)
{
    // Nothing kept: the host is not even asked for its utilities.
    RestoreHostModalState(nullptr);
    // A restore with nothing kept does not even query the host's utilities.
    EXPECT_TRUE(Calls("UtilsBoss::QueryUtils").empty());
    EXPECT_TRUE(Calls("RestoreModalState").empty());

    SaveHostModalState(nullptr);
    SaveHostModalState(nullptr);  // a nested begin replaces the kept value
    const std::vector<HostSdk::LedgerRecord> saved = Calls("SaveModalState");
    ASSERT_EQ(saved.size(), 2u);
    RestoreHostModalState(nullptr);
    RestoreHostModalState(nullptr);
    const std::vector<HostSdk::LedgerRecord> restored = Calls("RestoreModalState");
    ASSERT_EQ(restored.size(), 1u);
    // The single restore gets the value from the second save and succeeds.
    EXPECT_EQ(restored[0].arguments, saved[1].result);
    EXPECT_EQ(restored[0].result, "kSuccess");
    EXPECT_EQ(HostState::Get().GetKeptModalStateCount(), 1u);  // the replaced one
}

TEST_F(ActionComponentTest, TheHostMainWindowIsTheFirstTopLevelWindowOfTheProcess)
{
    // A child window is never taken for the main window, and once the top-level window is
    // destroyed none is found.
    EXPECT_EQ(FindHostMainWindow(), fWindow);
    HWND child = CreateWindowExW(0, u"Child", u"", WS_CHILD, 0, 0, 10, 10, fWindow, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(FindHostMainWindow(), fWindow);
    DestroyWindow(child);
    DestroyWindow(fWindow);
    fWindow = nullptr;
    EXPECT_EQ(FindHostMainWindow(), nullptr);
}

}  // namespace
